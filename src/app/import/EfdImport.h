#pragma once

#include "EfdInventory.h"

#include "Result.h"

#include <QHash>
#include <QString>

#include <optional>

class Cat44WindowModel;
class EfdImportChoices;
class HostServices;

/// An import from an EFD ICMS/IPI file, from the file to the window: the window's menu and
/// `cat44 import` run this one rule, each answering its questions its own way.
///
/// read() reads the file and settles what the file leaves open: the inventory, when the file
/// has several or its only one is not taken (the one chosen is read again), and the form of
/// each unit longer than the grid's 3 characters. apply() then puts the inventory into the
/// window as a whole declaration (EfdImporter).
class EfdImport
{
public:
    /// What is known before the file is read (the command line's options).
    struct Request
    {
        EfdInventory::Options inventory;
        /// Units' forms given at once; only the long units left out are asked.
        QHash<QString, QString> units;
    };

    /// What a reading came to.
    enum class Reading {
        Ready, ///< an inventory without problems: apply() puts it in
        Refused, ///< the file has problems: inventory().problems() lists them
        Cancelled, ///< a question or the reading was cancelled
    };

    EfdImport(EfdImportChoices &choices, HostServices &host);

    /// Fails, with the message to show, when the inventory chosen has no date to be read by.
    Result<Reading> read(const QString &path, const Request &request = {});
    /// The inventory read (only after read()).
    const EfdInventory &inventory() const { return *m_inventory; }

    /// Puts the inventory read into the window; the summary to show, empty when cancelled
    /// while the grid filled (the window then as it was). Only after read() gave Ready.
    Result<QString> apply(Cat44WindowModel &window);

private:
    /// The file with `options`, with `units` mapped; false when the reading was cancelled.
    bool readWith(const QString &path, const EfdInventory::Options &options,
        const QHash<QString, QString> &units);

    EfdImportChoices &m_choices;
    HostServices &m_host;
    std::optional<EfdInventory> m_inventory;
};
