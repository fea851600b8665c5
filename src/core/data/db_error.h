#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database layer. `message` is the Polish text a user may be
// shown; `detail` is the driver's own text for the error log.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& detail = {}, const QString& code = {})
        : std::runtime_error(message.toStdString()), message_(message), detail_(detail), code_(code) {}
    const QString& message() const { return message_; }
    const QString& detail() const { return detail_; }
    // The server's own error code (PostgreSQL's SQLSTATE), when it gave one.
    const QString& code() const { return code_; }
    QString fullText() const { return detail_.isEmpty() ? message_ : message_ + QStringLiteral("\n") + detail_; }

private:
    QString message_;
    QString detail_;
    QString code_;
};
