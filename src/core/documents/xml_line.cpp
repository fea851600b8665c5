/*
 * Builds one start or empty XML element as text, with attributes in the order attr was called.
 */
#include "core/documents/xml_line.h"

XmlLine& XmlLine::attr(const QString& name, const QString& value)
{
    // Only the value is escaped; the name is written as given. Returns *this so calls chain.
    parts_ << name + QStringLiteral("=\"") + escape(value) + QLatin1Char('"');
    return *this;
}

QString XmlLine::open() const
{
    return QLatin1Char('<') + tag_ + (parts_.isEmpty() ? QString() : QLatin1Char(' ') + parts_.join(QLatin1Char(' '))) + QLatin1Char('>');
}

QString XmlLine::empty() const
{
    return QLatin1Char('<') + tag_ + (parts_.isEmpty() ? QString() : QLatin1Char(' ') + parts_.join(QLatin1Char(' '))) + QStringLiteral(" />");
}

QString XmlLine::escape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    // Works per UTF-16 unit, so surrogate pairs pass unchanged. An apostrophe needs no entity
    // inside double quotes. Example: "A & B", a newline, then "C" becomes "A &amp; B C".
    for (QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                out += QLatin1Char(' ');
            else
                out += c;
        }
    }
    return out;
}
