#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Turns .docx documents into PDF with LibreOffice in headless mode: one
// process for the whole batch, a private profile folder (a user's running
// office and another conversion never meet), the work in a temporary folder
// and a time limit after which the process and its children are killed.
class DocxToPdf {
public:
    // The office program: `program` when given, else soffice (or libreoffice)
    // found on PATH.
    explicit DocxToPdf(QString program = {}, int timeoutSeconds = 120);

    // Whether a program was found at all.
    bool available() const { return !program_.isEmpty(); }

    struct Job {
        QString docx; // the document to convert
        QString pdf;  // where its PDF goes; an existing file is replaced
    };
    // Returns, per job in order, the Polish reason why its PDF was not made
    // (empty when it was).
    QStringList convert(const QList<Job>& jobs) const;

private:
    QString program_;
    int timeoutSeconds_;
};
