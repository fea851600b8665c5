#include "core/statements/waiting_room.h"

// Placeholder until the waiting room lands.

WaitingRoom::WaitingRoom(Database& db, QString who) : db_(db), who_(std::move(who)) {}

QList<WaitingRoomEntry> WaitingRoom::list()
{
    return {};
}

std::optional<WaitingRoomEntry> WaitingRoom::entry(qint64)
{
    return std::nullopt;
}

AddedPayment WaitingRoom::assign(qint64, qint64, const QList<qint64>&)
{
    throw PaymentRefused(QStringLiteral("Poczekalnia nie jest jeszcze dostępna."));
}

bool WaitingRoom::remove(qint64)
{
    return false;
}

QStringList WaitingRoom::reportLines(const QDate&)
{
    return {};
}

QString WaitingRoom::reportHeading(const QDate& day)
{
    return QStringLiteral("Raport poczekania ") + day.toString(QStringLiteral("dd MMMM yyyy"));
}
