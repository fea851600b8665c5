#pragma once

#include "core/dictionaries/fields.h"
#include "core/dictionaries/modes.h"
#include "core/dictionaries/plans.h"
#include "core/dictionaries/specialisations.h"
#include "core/dictionaries/student_accessor.h"

#include <QObject>
#include <memory>

class TdaneDB;

// The study-structure dictionaries, read once when the data module starts and
// kept for the whole run. It lives as a child of the data module, which
// reaches it with TObiekty::of().
class TObiekty : public QObject {
    Q_OBJECT
public:
    // Reads every dictionary, announcing each on the splash.
    explicit TObiekty(TdaneDB& data);
    ~TObiekty() override;

    // The module's dictionaries; nullptr before the start-up step made them.
    static TObiekty* of(const TdaneDB& data);

    std::unique_ptr<TTryb> Tryby;
    std::unique_ptr<TPlan> Plany;
    std::unique_ptr<TKierunek> Kierunki;
    std::unique_ptr<TSpecjalnosc> Specjalnosci;
    std::unique_ptr<TStudenci> Studenci;
};
