#pragma once

#include <QString>
#include <QStringList>

// One element written on a line of its own, attributes in the order added,
// the way the accounting system's import files are laid out. Every value is
// escaped, so a name with "&", "<" or a quote cannot break the file.
class XmlLine {
public:
    explicit XmlLine(const QString& tag) : tag_(tag) {}
    XmlLine& attr(const QString& name, const QString& value);
    // "<TAG a="1" ...>": the element stays open.
    QString open() const;
    // "<TAG a="1" ... />"
    QString empty() const;

    // The value as an attribute holds it: markup characters as entities,
    // line breaks and other control characters (not allowed in XML) as blanks.
    static QString escape(const QString& value);

private:
    QString tag_;
    QStringList parts_;
};
