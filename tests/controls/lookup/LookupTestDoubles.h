#pragma once

// Test doubles for the lookup field's collaborators: a result list that answers with a chosen
// row, a view that records focus and selection calls, and a resolver over a table of controls.

#include "LookupControlResolver.h"
#include "LookupFieldView.h"
#include "LookupResultList.h"
#include "Recordset.h"

#include <QHash>
#include <QList>
#include <QStringList>

/// Keeps the records it is shown as texts and answers with `chosenRow` (0: cancelled).
class FakeResultList : public LookupResultList
{
public:
    int show(Recordset &records, Positioning positioning) override
    {
        ++shown;
        lastPositioning = positioning;
        rows.clear();
        while (!records.Eof()) {
            QStringList row;
            for (int i = 0; i < records.FieldCount(); ++i)
                row << Recordset::ValueText(records.Value(i));
            rows << row;
            records.MoveNext();
        }
        records.Close();
        return chosenRow;
    }
    QString cellText(int row, int column) const override
    {
        if (row < 1 || row > rows.size() || column < 0 || column >= rows.at(row - 1).size())
            return {};
        return rows.at(row - 1).at(column);
    }
    void unload() override { ++unloads; }

    int chosenRow = 0;
    int shown = 0;
    int unloads = 0;
    Positioning lastPositioning = Positioning::NameSearch;
    QList<QStringList> rows;
};

/// Records every call as a word, in order.
class RecordingFieldView : public LookupFieldView
{
public:
    void focusNameBox() override { calls << QStringLiteral("focusName"); }
    void focusCodeBox() override { calls << QStringLiteral("focusCode"); }
    void focusSearchButton() override { calls << QStringLiteral("focusButton"); }
    void selectAllNameText() override { calls << QStringLiteral("selectName"); }
    void selectAllCodeText() override { calls << QStringLiteral("selectCode"); }
    void setSearchButtonEnabled(bool enabled) override
    {
        calls << (enabled ? QStringLiteral("enableButton") : QStringLiteral("disableButton"));
    }

    bool codeBoxVisible() const override { return codeVisible; }

    QStringList calls;
    bool codeVisible = false;
};

/// Controls of the host windows as a table: default values by name, and properties by
/// name and property.
class TableControlResolver : public LookupControlResolver
{
public:
    std::optional<QVariant> defaultValue(const QString &name) const override
    {
        const auto found = defaults.constFind(name);
        if (found == defaults.constEnd())
            return std::nullopt;
        return found.value();
    }
    std::optional<QVariant> property(const QString &name, const QString &property) const override
    {
        const auto found = properties.constFind(name + QLatin1Char('.') + property);
        if (found == properties.constEnd())
            return std::nullopt;
        return found.value();
    }

    QHash<QString, QVariant> defaults;
    QHash<QString, QVariant> properties; ///< key "name.Property", e.g. "txtGrupo.Text"
};
