#pragma once

#include <optional>
#include <utility>

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

// The coloured lists of the statement window and the assignment dialog
// show entries in a small mark-up: <FONT COLOR="clred" ...>, </font>, <b>,
// </b>, and escaped text (&lt; &gt; &amp; &quot;). Entries are drawn by a
// delegate straight from their text, so a list of thousands of entries
// costs one string per entry and draws only what is on screen.

struct MarkupRun {
    QString text;
    QColor colour;
    bool bold = false;
};

// The runs of an entry; an unknown tag is dropped, an unclosed one lasts to
// the end. Colours are the names the entries use ("clgreen", "clBlue"...).
QList<MarkupRun> parseMarkup(const QString& entry, const QColor& defaultColour = Qt::black);
// The entry without its tags, as a reader would see it.
QString markupPlainText(const QString& entry);
// "clred" -> red; an unknown name gives no colour (invalid).
QColor markupColour(const QString& name);

class QAbstractItemView;

// Draws the DisplayRole text of an index as mark-up on one line.
class MarkupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A light selection, so that the entries' own colours stay readable on it.
void useLightSelection(QWidget* view);

// A list of mark-up entries.
class MarkupListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setEntries(QStringList entries);
    const QStringList& entries() const { return entries_; }
    void setEntry(int row, const QString& entry);
    void removeEntry(int row);
    void clear() { setEntries({}); }

    // The width of the widest entry drawn in `font` (kept until the entries
    // change): views that size every entry alike (thousands of lines) take
    // it as their width, so the longest line can be scrolled to its end.
    int widestWidth(const QFont& font) const;

private:
    QStringList entries_;
    mutable std::optional<std::pair<QFont, int>> widest_;
};

// A view's width follows the widest entry, also when one entry grows.
void followWidestEntry(QAbstractItemView* view, MarkupListModel* model);
