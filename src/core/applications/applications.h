#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// One row of the applications grid: a student who sent a scholarship
// application of a kind, with the bank account the application gave.
struct ApplicationStudent {
    qint64 id = 0;
    QString imie;
    QString nazwisko;
    QString numerAlbumu;
    int rodzaj = 0;
    QString konto;
};

// One file the portal holds for a student.
struct ApplicationFile {
    qint64 iddoc = 0;
    QDateTime date;
    QString fileName;
    QString opis;
    QString uwagi;
    int rodzaj = 0;
};

// Which applications the grid lists: a kind (0: every kind) sent between two
// days, both included; without days, every application ever sent.
struct ApplicationFilter {
    int kind = 0;
    QDate from;
    QDate to;
};

// A student's folder of the batch download: the portal keeps it under the
// student's id, the office files it under the album number.
struct DownloadPair {
    qint64 id = 0;
    QString numerAlbumu;
};

namespace Applications {

// The filter's own fault in Polish ("do" before "od", an unknown kind), empty when sound.
QString checkFilter(const ApplicationFilter& filter);
// The applications grid, by surname. Throws DbError.
QList<ApplicationStudent> students(Database& db, const ApplicationFilter& filter);
// The student's scholarship application files, in the order they came. Throws DbError.
QList<ApplicationFile> files(Database& db, qint64 student);
// The distinct students of the grid, in its order, for the batch download.
QList<DownloadPair> downloadPairs(const QList<ApplicationStudent>& rows);
// The first row whose surname (then album number) begins with `text`,
// letters compared without regard to case; -1 when none does.
int locate(const QList<ApplicationStudent>& rows, const QString& text);
}
