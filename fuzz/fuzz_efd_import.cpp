// Arbitrary bytes as an EFD ICMS/IPI file through the inventory's reader and its mapping into
// the window model, as `cat44 import` runs them. A file is either refused with its problems
// (and no item) or put into the window whole: the grid then holds exactly the items read,
// valued, and the fields hold the firm and the date. Long units are mapped, so that files
// with them reach the window too.

#include "Cat44WindowModel.h"
#include "EfdImporter.h"
#include "EfdInventory.h"
#include "HostServices.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "EFD import: %s %s\n", what, qPrintable(detail));
    std::abort();
}

class QuietHost : public HostServices
{
public:
    void message(const QString &) override { }
    bool ask(const QString &, bool) override { return true; }
    void setBusy(bool) override { }
    void processPendingEvents() override { }
    void setClipboardText(const QString &) override { }
    void moveFocus(bool) override { }
};

QuietHost *host = nullptr;
Cat44WindowModel *window = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QuietHost quiet;
    static Cat44WindowModel model(quiet);
    host = &quiet;
    window = &model;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    EfdInventory::Options options;
    // The first byte picks the IND_PROP values, so that every mix is reached.
    if (size > 0)
        options.properties = { (data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0 };
    EfdInventory inventory = EfdInventory::read(bytes, options);
    QHash<QString, QString> units;
    for (const auto &[unit, count] : inventory.longUnits())
        units.insert(unit, QStringLiteral("U"));
    inventory.setUnitMap(units);

    const QList<EfdProblem> problems = inventory.problems();
    if (!inventory.ok()) {
        if (problems.isEmpty())
            fail("refused without a problem");
        if (inventory.count() != 0)
            fail("items handed over from a refused file");
        for (qsizetype i = 1; i < problems.size(); ++i) {
            if (problems.at(i).line < problems.at(i - 1).line)
                fail("problems out of line order:", problems.at(i).message());
        }
        return 0;
    }
    if (inventory.chosen() < 0)
        fail("accepted without an inventory");

    const Result<QString> imported = EfdImporter::apply(*window, inventory);
    if (!imported)
        return 0; // a valuation beyond the money range: refused whole
    const StockDeclaration declaration = window->declaration();
    if (declaration.items.size() != inventory.count())
        fail("the grid does not hold the items read");
    if (declaration.header.data != inventory.header().data)
        fail("the date differs:", declaration.header.data);
    for (qsizetype i = 0; i < declaration.items.size(); ++i) {
        const StockItemTexts &texts = inventory.item(i);
        const StockItem &shown = declaration.items.at(i);
        for (StockColumn c : { StockColumn::Codigo, StockColumn::Descricao, StockColumn::Unidade,
                 StockColumn::Total }) {
            if (shown.view(c) != texts[std::size_t(c)])
                fail("a text changed on its way into the grid:", shown.text(c));
        }
    }
    return 0;
}
