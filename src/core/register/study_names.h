#pragma once

#include <QString>
#include <memory>

class Database;
class TObiekty;
class TPlan;
class TTryb;
class TKierunek;
class TSpecjalnosc;

// The dictionary names the card shows for a student's plan, mode, field and
// specialisation: the client's dictionaries, or for the command-line tool
// dictionaries of its own read from the database.
class StudyNames {
public:
    explicit StudyNames(const TObiekty& dictionaries);
    explicit StudyNames(Database& db);
    ~StudyNames();
    StudyNames(const StudyNames&) = delete;
    StudyNames& operator=(const StudyNames&) = delete;

    QString plan(qint64 id) const;
    QString tryb(qint64 id) const;
    QString kierunek(qint64 id) const;
    QString specjalnosc(qint64 id) const;

private:
    std::unique_ptr<TPlan> ownPlans_;
    std::unique_ptr<TTryb> ownModes_;
    std::unique_ptr<TKierunek> ownFields_;
    std::unique_ptr<TSpecjalnosc> ownSpecialisations_;
    const TPlan* plans_;
    const TTryb* modes_;
    const TKierunek* fields_;
    const TSpecjalnosc* specialisations_;
};
