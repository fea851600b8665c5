#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// An article of the accounting system (table artsp): one per invoice line
// title, named in the export's lines and listed in its article section.
struct Article {
    qint64 ida = 0;
    QString opis;
    QString indeks;
};

// The index a new article gets.
inline const QString newArticleIndex = QStringLiteral("Opłata MBA");

// Every article, in the order of its key.
QList<Article> listArticles(Database& db);

struct EnsuredArticles {
    QHash<QString, Article> byTitle; // every title asked for, exact match
    QStringList added;               // titles that got a new article now
};

// Finds the article of each title, adding the missing ones in one
// transaction. The titles are compared exactly; a title another workstation
// adds at the same moment is found, not added twice. Throws DbError.
EnsuredArticles ensureArticles(Database& db, const QStringList& titles);
