#include "core/statements/statement_posting.h"

// Placeholder until the posting lands: refuses everything, writes nothing.

QString PostingResult::summary() const
{
    return QStringLiteral("Wprowadzono do bazy %1 wpłat; nie wprowadzono %2.").arg(posted.size()).arg(refused.size());
}

StatementPosting::StatementPosting(Database& db, QString who) : db_(db), who_(std::move(who)) {}

std::optional<int> StatementPosting::duplicateCharge(const QList<TADane>&)
{
    return std::nullopt;
}

PostingResult StatementPosting::post(QList<TADane>& lines, const QDate&, const std::function<void(int, int)>&)
{
    PostingResult result;
    for (int i = 0; i < lines.size(); ++i)
        result.refused << PostingResult::Refusal{i, QStringLiteral("Wprowadzanie wyciągów nie jest jeszcze dostępne.")};
    return result;
}
