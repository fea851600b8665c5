#pragma once

#include "core/data/data_module.h"
#include "core/security/security_fixture.h"
#include "gui/main/desktop_page.h"
#include "gui/main/main_window.h"
#include "gui/main/navigation_bar.h"
#include "gui/main/page_registry.h"
#include "gui/screenshot.h"
#include "gui/widgets/message_box.h"

#include "core/shell/desktop_texts.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The rights sets of the demo: everything, everything but editing, and the
// scholarship-only view.
inline QStringList everyRight()
{
    return {QStringLiteral("Logowanie"), QStringLiteral("Studenci"), QStringLiteral("Wyszukaj"),  QStringLiteral("Faktury"),
            QStringLiteral("Wplaty"),    QStringLiteral("Platnicy"), QStringLiteral("Stypendia"), QStringLiteral("Poczekalnia"),
            QStringLiteral("Bilans"),    QStringLiteral("Raporty"),  QStringLiteral("Czesne"),    QStringLiteral("Diagnostyka"),
            QStringLiteral("Modyfikacja")};
}

// A logged-in user, a data module and the main window. Page 14 (the service
// page, owned by no subsystem) carries controls the window fills by name,
// standing in for the pages that later subsystems bring.
class MainWindowTest : public SecurityTest {
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        Messages::setHook([this](Messages::Kind, const QString& caption, const QString& text) {
            messages << caption + QStringLiteral(": ") + text;
            return QMessageBox::Ok;
        });
        registerMainPage(14, QStringLiteral("TabSheet34"), [](PageContext&) {
            auto* page = new QWidget;
            auto* layout = new QVBoxLayout(page);
            for (const char* name : {"rokb", "kasarok", "ComboBox2", "ComboBox9", "Filia"}) {
                auto* c = new QComboBox;
                c->setObjectName(QString::fromUtf8(name));
                if (qstrcmp(name, "ComboBox2") == 0)
                    c->addItems({QStringLiteral("2005"), QStringLiteral("2006")});
                layout->addWidget(c);
            }
            auto* add = new QPushButton(QStringLiteral("Dodaj..."));
            add->setObjectName(QStringLiteral("LMDButton3"));
            layout->addWidget(add);
            auto* balance = new QLabel(QStringLiteral("Saldo"));
            balance->setObjectName(QStringLiteral("balance"));
            balance->setProperty("hiddenForScholarshipsOnly", true);
            layout->addWidget(balance);
            auto* card = new QTabWidget;
            card->setObjectName(QStringLiteral("Rzpagecontrol1"));
            for (int i = 0; i < 13; ++i)
                card->addTab(new QWidget, QStringLiteral("tab %1").arg(i));
            layout->addWidget(card);
            return page;
        });
    }
    void TearDown() override
    {
        window.reset();
        data.reset();
        Messages::setHook({});
        // The stand-in page names its controls as the card does: left
        // registered, later tests' windows would find them instead of the card's.
        registerMainPage(14, QStringLiteral("TabSheet34"), [](PageContext&) -> QWidget* { return nullptr; });
        SecurityTest::TearDown();
    }

    // Logs `login` in through the data module's own security object.
    void start(const QStringList& rights, bool full = false, Tmain::Options options = {})
    {
        addUser(QStringLiteral("ola"), QStringLiteral("tajne123"), rights);
        data = std::make_unique<TdaneDB>(openAnother());
        if (full) {
            data->security().LogFull();
        } else {
            ScriptedLogin face;
            face.attempts = {{QStringLiteral("ola"), QStringLiteral("tajne123")}};
            ASSERT_EQ(data->security().Zaloguj(QStringLiteral("Solvarenta"), face), 1) << face.messages.join(QLatin1Char('|')).toStdString();
        }
        if (options.screenWidth == 0)
            options.screenWidth = 1280;
        window = std::make_unique<Tmain>(*data, options);
        window->afterCreate();
    }

    QStringList captions(int barPage) const
    {
        QStringList list;
        for (int i = 0; i < window->menu->buttonCount(barPage); ++i)
            list << window->menu->button(barPage, i)->text();
        return list;
    }

    std::unique_ptr<TdaneDB> data;
    std::unique_ptr<Tmain> window;
    QStringList messages;
};
