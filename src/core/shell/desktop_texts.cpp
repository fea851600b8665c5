#include "core/shell/desktop_texts.h"

#include "core/util/polish_dates.h"

TileMetrics tileMetrics(int screenWidth)
{
    if (screenWidth > 1199)
        return {82, 8, 7};
    return {72, 4, 6};
}

QString expiryLine(const QDateTime& now, const QDateTime& expiry)
{
    // Whole days of whole minutes: a password changed a moment ago, valid for
    // 28 days, reads 28 and not 27 (the moment since the change is no day).
    const qint64 minutes = expiry.isValid() ? (std::abs(now.msecsTo(expiry)) + 30000) / 60000 : 0;
    const qint64 days = minutes / (24 * 60);
    return QStringLiteral("Hasło wygaśnie za ") + QString::number(days)
        + (days == 1 ? QStringLiteral(" dzień.") : QStringLiteral(" dni."));
}

QString lastLoginLine(const QDateTime& lastLogin)
{
    if (!lastLogin.isValid())
        return QStringLiteral("O. logowanie: ");
    return QStringLiteral("O. logowanie: ") + DateInWords(lastLogin.date()) + QStringLiteral(" r. ")
        + lastLogin.toString(QStringLiteral("HH:mm"));
}

QString versionBlock(const QString& edition, const QString& server, const QString& database)
{
    return QStringLiteral("Wersja: ") + edition + QStringLiteral("\nSerwer: ") + server + QStringLiteral("\nBaza: ") + database;
}

QStringList yearPickerItems(int currentYear)
{
    QStringList years;
    for (int y = 2005; y <= 2015; ++y)
        years << QString::number(y);
    for (int y = 2019; y <= currentYear + 1; ++y)
        years << QString::number(y);
    return years;
}

const QList<unsigned>& tileColours()
{
    // Stored with red in the lowest byte; turned round to RGB here once.
    static const QList<unsigned> colours = [] {
        const unsigned bgr[] = {50340,   8877668, 51427,   7536856,  2906754,  9068662, 1550688,
                                14852379, 26874,  16711850, 2424994, 697328,   6588269, 5142919,
                                35328,   15683584, 13660916, 11119360, 16711786, 5349};
        QList<unsigned> rgb;
        for (unsigned c : bgr)
            rgb << (((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
        return rgb;
    }();
    return colours;
}
