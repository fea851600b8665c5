/*
 * Builds the five dictionaries in the order their references need and attaches them to the data
 * module.
 */
#include "core/dictionaries/objects.h"

#include "core/data/data_module.h"

// Making the data module the parent lets of() find this object and has the module delete it.
TObiekty::TObiekty(TdaneDB& data) : QObject(&data)
{
    Database& db = data.adoc();
    auto splash = [&data](const char* name) {
        data.splashStep(QStringLiteral("Otwieram bazę ") + QString::fromUtf8(name) + QStringLiteral("..."));
    };
    // Each level resolves names through the level above, so the plans come first.
    splash("planów");
    Plany = std::make_unique<TPlan>(db);
    splash("trybów");
    Tryby = std::make_unique<TTryb>(db, *Plany);
    splash("kierunków");
    Kierunki = std::make_unique<TKierunek>(db, *Tryby);
    splash("specjalności");
    Specjalnosci = std::make_unique<TSpecjalnosc>(db, *Kierunki);
    splash("studentów");
    Studenci = std::make_unique<TStudenci>(db);
}

TObiekty::~TObiekty() = default;

TObiekty* TObiekty::of(const TdaneDB& data)
{
    // Only direct children are searched, so a TObiekty created under another parent is not found.
    return data.findChild<TObiekty*>(QString(), Qt::FindDirectChildrenOnly);
}
