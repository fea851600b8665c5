#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Every message the client shows goes through here, with the system's
// captions and icons. Tests install an answering hook, so that no test ever
// waits on a modal box.
class Messages {
public:
    enum class Kind { Error, Warning, Information, Question };
    // Receives what would be shown; returns the button "pressed".
    using Hook = std::function<QMessageBox::StandardButton(Kind kind, const QString& caption, const QString& text)>;

    static void error(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Błąd"));
    static void warning(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Uwaga"));
    static void information(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Informacja"));
    // "Potwierdzenie" with Yes/No; true for Yes.
    static bool confirm(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Potwierdzenie"));
    // The same question with the error icon, for a step that loses data
    // (the hook sees it as a question).
    static bool confirmWithErrorIcon(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Potwierdzenie"));

    static void setHook(Hook hook);

private:
    static QMessageBox::StandardButton show(QWidget* parent, Kind kind, const QString& caption, const QString& text);
};
