/*
 * Provides the password hash stored in users (Base64 of the MD5 of the UTF-8 text), a comparison
 * of two hashes, and the rule for new passwords.
 */
#include "core/security/password_hash.h"

#include <QCryptographicHash>

QString getMd5HashString(const QString& value)
{
    return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Md5).toBase64());
}

bool sameHash(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Every stored hash has the same length, so only the content is secret.
    if (x.size() != y.size())
        return false;
    // Every byte is compared with no early exit, so the loop length depends only on the size.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= static_cast<unsigned char>(x[i]) ^ static_cast<unsigned char>(y[i]);
    return diff == 0;
}

bool passwordMeetsRule(const QString& password)
{
    if (password.size() < 7)
        return false;
    bool digit = false;
    bool letter = false;
    for (const QChar c : password) {
        const char16_t u = c.unicode();
        digit = digit || (u >= u'0' && u <= u'9');
        // Only ASCII letters and digits count; for example, "hasło12" passes through "h", "a", "s"
        // and "o", while "ółęąśżź" alone does not.
        letter = letter || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    }
    return digit && letter;
}
