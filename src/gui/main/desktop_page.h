#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class NavigationBar;
class QFrame;
class QLabel;

// The desktop (page 13): a tile for every bar button, the user's lines and
// the version block. Tiles are built once, from the bar as it is at the first
// show; a tile of a disabled button is silver and does nothing.
class DesktopPage : public QWidget {
    Q_OBJECT
public:
    explicit DesktopPage(NavigationBar* bar, QWidget* parent = nullptr);

    // `screenWidth` picks the tile size; `mainWidth` decides where rows wrap.
    void build(int screenWidth, int mainWidth);

    // Tile parts carry the number bar page * 100 + button index.
    static int number(const QObject* part);
    QFrame* tile(int number) const;

    QLabel* nazwa = nullptr;     // product caption (nazwapr)
    QLabel* buduje = nullptr;    // "Buduję pulpit..."
    QLabel* kto = nullptr;       // user line
    QLabel* wygasa = nullptr;    // password expiry
    QLabel* ostatnie = nullptr;  // last login
    QLabel* zmienHaslo = nullptr;
    QLabel* wersja = nullptr;    // version block
    QLabel* imgwel = nullptr;    // welcome picture
    QLabel* userPicture = nullptr;
    QLabel* h0 = nullptr;
    QLabel* h1 = nullptr;
    QList<QFrame*> tiles;

    void setUserLine(const QString& text);

Q_SIGNALS:
    void tileClicked(int number);
    void changePasswordRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeUserBlock();
    // A tile lit or back to its colour, with its caption and picture in `ink`.
    void light(QFrame* tile, const QColor& background, const QColor& ink);
    NavigationBar* bar_;
    QColor cl_; // the colour of the lit tile before it was lit
};
