/*
 * Looks up the display names of a plan, mode, field and specialisation by id through four
 * dictionary objects. The dictionaries are either borrowed from an existing TObiekty or built here
 * from the database and owned by this object. Each lookup forwards to the matching dictionary's
 * GetNazwa.
 */
#include "core/register/study_names.h"

#include "core/dictionaries/objects.h"

// The owning pointers stay null, so the borrowed dictionaries must outlive this object.
StudyNames::StudyNames(const TObiekty& d)
    : plans_(d.Plany.get()), modes_(d.Tryby.get()), fields_(d.Kierunki.get()), specialisations_(d.Specjalnosci.get())
{
}

// Each owned dictionary is built from the one before it, so the owning members must keep their
// declared order: plans, modes, fields, specialisations.
StudyNames::StudyNames(Database& db)
    : ownPlans_(std::make_unique<TPlan>(db)),
      ownModes_(std::make_unique<TTryb>(db, *ownPlans_)),
      ownFields_(std::make_unique<TKierunek>(db, *ownModes_)),
      ownSpecialisations_(std::make_unique<TSpecjalnosc>(db, *ownFields_)),
      plans_(ownPlans_.get()),
      modes_(ownModes_.get()),
      fields_(ownFields_.get()),
      specialisations_(ownSpecialisations_.get())
{
}

// Defined here rather than in the header because deleting through unique_ptr needs the dictionary
// types complete.
StudyNames::~StudyNames() = default;

QString StudyNames::plan(qint64 id) const
{
    return plans_->GetNazwa(id);
}

QString StudyNames::tryb(qint64 id) const
{
    return modes_->GetNazwa(id);
}

QString StudyNames::kierunek(qint64 id) const
{
    return fields_->GetNazwa(id);
}

QString StudyNames::specjalnosc(qint64 id) const
{
    return specialisations_->GetNazwa(id);
}
