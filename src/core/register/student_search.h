#pragma once

#include <QString>

class TdaneDB;
class SharedDataset;
class Dialect;

// " and [status]=0 " for active students only, otherwise every status but
// 999 (records removed on the dean's side).
QString statusFragment(bool onlyStudents);

// Whether the search text is a whole number: an optional sign and digits
// within 32 bits. -666 is the old "not a number" marker and counts as text.
bool isSearchInteger(const QString& text);

// The search page's list `szukaj_s`: surname or student-number prefix search
// as the user types, and the list of unacknowledged premium changes.
class StudentSearch {
public:
    enum class Outcome {
        TooShort, // fewer than two characters: nothing ran
        Jumped,   // "12345S": the student numbered 12345 became current
        NoJump,   // "12345S" with no such number: the current student stays
        Searched, // the list holds what was found
    };

    explicit StudentSearch(TdaneDB& data);

    // Runs the search for the text as typed. The text only ever reaches the
    // database as a bound value.
    Outcome search(const QString& text, bool onlyStudents);
    void premiumList();
    SharedDataset& results() { return *results_; }

    // Makes the result row current as the current student. A student added
    // since the start is found too. False when the list is empty or the
    // student is gone.
    bool openChosen(int row);

    // The list's select; `tableHint` follows the students table's name.
    static QString selectSql(const QString& tableHint = {});
    // The search of the page for surnames (or numbers) beginning with :t.
    static QString searchSql(const Dialect& dialect, bool byNumber, bool onlyStudents);

private:
    TdaneDB& data_;
    SharedDataset* results_;
};

// The pick-a-student dialog's list `finds`.
class StudentFinder {
public:
    explicit StudentFinder(TdaneDB& data);

    // Surname prefix, or (byNumber) the exact student number.
    void search(const QString& text, bool byNumber, bool onlyStudents);
    SharedDataset& results() { return *results_; }
    // `id` of the current row, -1 when the list is empty.
    qint64 chosenId() const;

    static QString selectSql(const QString& tableHint = {});

private:
    TdaneDB& data_;
    SharedDataset* results_;
};

// The scholarship documents list's "Wyszukaj": moves the list to the first
// row whose `nazwisko` begins with the text (any letter case), or, for a whole
// number, whose `numeralbumu` begins with it. False when no row does.
bool locateIncremental(SharedDataset& list, const QString& text);
// Moves the list to the first row whose column begins with the text (any
// letter case), fetching further rows as needed. False when no row does.
bool locateBeginsWith(SharedDataset& list, const QString& column, const QString& text);

// Binds `text` for Dialect::beginsWith(column, param).
void bindBeginsWith(SharedDataset& dataset, const QString& param, const QString& text);
