/*
 * Runs an EFD import in two steps. read() loads the file into m_inventory through readWith, then
 * settles what the file leaves open by asking EfdImportChoices: which inventory to take, and a
 * form for each long unit. apply() hands that inventory to EfdImporter and reports progress
 * through the same choices. Both steps show the busy pointer through HostServices while they work,
 * and both call endProgress afterwards. apply() and inventory() dereference m_inventory, so read()
 * must run first.
 */
#include "EfdImport.h"

#include "EfdImportChoices.h"
#include "EfdImporter.h"

#include "BusyPointer.h"

EfdImport::EfdImport(EfdImportChoices &choices, HostServices &host)
    : m_choices(choices)
    , m_host(host)
{
}

bool EfdImport::readWith(
    const QString &path, const EfdInventory::Options &options, const QHash<QString, QString> &units)
{
    {
        const BusyPointer busy(m_host);
        // readFile's progress callback passes back the answer from the choices, so a false answer
        // cancels the reading, and readWith then reports it through cancelled().
        m_inventory = EfdInventory::readFile(path, options, [this](qint64 done, qint64 total) {
            return m_choices.progress(QStringLiteral("Lendo o arquivo da EFD..."), done, total);
        });
        m_choices.endProgress();
    }
    // Set on the inventory just read. A second reading replaces m_inventory, so the map is set
    // again each time.
    m_inventory->setUnitMap(units);
    return !m_inventory->cancelled();
}

Result<EfdImport::Reading> EfdImport::read(const QString &path, const Request &request)
{
    EfdInventory::Options options = request.inventory;
    if (!readWith(path, options, request.units))
        return Reading::Cancelled;

    // Several inventories, or one not taken: the choice is asked, the one taken offered first.
    const QList<EfdInventoryInfo> inventories = m_inventory->inventories();
    const qsizetype taken = m_inventory->chosen();
    // Example: one inventory with chosen() 0 asks nothing, while one inventory with chosen() -1,
    // or any two inventories, asks.
    if (inventories.size() > 1 || (inventories.size() == 1 && taken < 0)) {
        const std::optional<qsizetype> chosen = m_choices.chooseInventory(inventories, taken);
        if (!chosen)
            return Reading::Cancelled;
        // An answer equal to the taken index, even -1, keeps the first reading with no re-read.
        if (*chosen != taken) {
            if (*chosen < 0 || *chosen >= inventories.size())
                return Reading::Cancelled;
            // The chosen inventory is read again with its day as the date option. An empty day
            // means its date text was not read as a DDMMAAAA date.
            options.date = inventories.at(*chosen).day;
            if (!options.date) {
                return Result<Reading>::fail(QStringLiteral("A data do inventário escolhido (")
                    + inventories.at(*chosen).date + QStringLiteral(") não é uma data DDMMAAAA."));
            }
            if (!readWith(path, options, request.units))
                return Reading::Cancelled;
        }
    }

    // The long units the request leaves without a form are asked.
    QList<std::pair<QString, qint64>> unmapped;
    for (const auto &unit : m_inventory->longUnits()) {
        if (!request.units.contains(unit.first))
            unmapped.append(unit);
    }
    // Units are asked only once an inventory is taken. The answers are inserted over the request's
    // units, so an answer for a unit the request also names replaces it.
    if (!unmapped.isEmpty() && m_inventory->chosen() >= 0) {
        const std::optional<QHash<QString, QString>> forms = m_choices.unitForms(unmapped);
        if (!forms)
            return Reading::Cancelled;
        QHash<QString, QString> units = request.units;
        units.insert(*forms);
        m_inventory->setUnitMap(units);
    }
    // ok() is judged after the final unit map, so forms just given can turn Refused into Ready.
    return m_inventory->ok() ? Reading::Ready : Reading::Refused;
}

Result<QString> EfdImport::apply(Cat44WindowModel &window)
{
    const BusyPointer busy(m_host);
    const Result<QString> done
        = EfdImporter::apply(window, *m_inventory, [this](qint64 rows, qint64 total) {
              return m_choices.progress(QStringLiteral("Pondo os itens na grade..."), rows, total);
          });
    m_choices.endProgress();
    return done;
}
