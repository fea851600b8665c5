/*
 * Parses the list entries' small mark-up into runs, each with one colour and boldness, and draws
 * them on one line in item views. parseMarkup() is the only parser: markupPlainText() joins its
 * runs, MarkupDelegate paints them and entryWidth() measures them. MarkupListModel keeps the raw
 * entry strings and caches the widest entry's width for one font. Every change to the entries
 * drops that cache, and sizeHint() gives the cached width to the view so that all rows share it.
 */
#include "gui/widgets/markup_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

namespace {
// &amp; is replaced last, so "&amp;lt;" becomes the literal text "&lt;" rather than "<". Text
// without an ampersand is returned untouched.
QString unescape(QString text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

QFont runFont(const QFont& base, bool bold)
{
    QFont f = base;
    f.setBold(bold);
    return f;
}
}

QColor markupColour(const QString& name)
{
    // The keys are lower-case, and the lookup trims and lowers the name, so "clBlue" and " clblue
    // " both match. An unknown name gives a default-constructed, invalid QColor.
    static const QHash<QString, QColor> colours = {
        {QStringLiteral("clblack"), QColor(0x00, 0x00, 0x00)},   {QStringLiteral("clmaroon"), QColor(0x80, 0x00, 0x00)},
        {QStringLiteral("clgreen"), QColor(0x00, 0x80, 0x00)},   {QStringLiteral("clolive"), QColor(0x80, 0x80, 0x00)},
        {QStringLiteral("clnavy"), QColor(0x00, 0x00, 0x80)},    {QStringLiteral("clpurple"), QColor(0x80, 0x00, 0x80)},
        {QStringLiteral("clteal"), QColor(0x00, 0x80, 0x80)},    {QStringLiteral("clgray"), QColor(0x80, 0x80, 0x80)},
        {QStringLiteral("clsilver"), QColor(0xC0, 0xC0, 0xC0)},  {QStringLiteral("clred"), QColor(0xFF, 0x00, 0x00)},
        {QStringLiteral("cllime"), QColor(0x00, 0xFF, 0x00)},    {QStringLiteral("clyellow"), QColor(0xFF, 0xFF, 0x00)},
        {QStringLiteral("clblue"), QColor(0x00, 0x00, 0xFF)},    {QStringLiteral("clfuchsia"), QColor(0xFF, 0x00, 0xFF)},
        {QStringLiteral("claqua"), QColor(0x00, 0xFF, 0xFF)},    {QStringLiteral("clwhite"), QColor(0xFF, 0xFF, 0xFF)},
    };
    return colours.value(name.trimmed().toLower());
}

QList<MarkupRun> parseMarkup(const QString& entry, const QColor& defaultColour)
{
    // Captures the colour name after COLOR=, with or without the opening quote and in any letter
    // case. Only letters are captured.
    static const QRegularExpression colourAttribute(QStringLiteral("\\bCOLOR\\s*=\\s*\"?([A-Za-z]+)"),
                                                    QRegularExpression::CaseInsensitiveOption);
    QList<MarkupRun> runs;
    // A colour stack: each font tag pushes a colour and each closing tag pops one. The default at
    // the bottom is never popped, so a stray </font> keeps the default colour.
    QList<QColor> colours{defaultColour};
    // <b> nests by counting, and a surplus </b> is held at zero.
    int boldDepth = 0;
    QString pending;
    // Turns the text gathered since the last tag into a run, with line breaks made spaces so the
    // entry stays on one line. Text with the same colour and boldness as the previous run joins
    // it, so "a<b></b>b" yields the single plain run "ab".
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        QString text = unescape(pending);
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        const QColor colour = colours.last();
        const bool bold = boldDepth > 0;
        if (!runs.isEmpty() && runs.last().colour == colour && runs.last().bold == bold)
            runs.last().text += text;
        else
            runs.append({text, colour, bold});
        pending.clear();
    };
    int i = 0;
    while (i < entry.size()) {
        const QChar c = entry.at(i);
        // A '<' with no later '>' is plain text, and so is every other character.
        const int close = c == QLatin1Char('<') ? entry.indexOf(QLatin1Char('>'), i + 1) : -1;
        if (close < 0) {
            pending += c;
            ++i;
            continue;
        }
        // The tag name is the first space-separated word of the tag, lowered, so "FONT COLOR=..."
        // and "font" name the same tag.
        const QString tag = entry.mid(i + 1, close - i - 1).trimmed();
        const QString name = tag.section(QLatin1Char(' '), 0, 0).toLower();
        if (name == QLatin1String("font") || name == QLatin1String("/font") || name == QLatin1String("b")
            || name == QLatin1String("/b")) {
            // Text before a known tag is closed off in the style that held until now.
            flush();
            if (name == QLatin1String("b")) {
                ++boldDepth;
            } else if (name == QLatin1String("/b")) {
                boldDepth = std::max(0, boldDepth - 1);
            } else if (name == QLatin1String("font")) {
                const QRegularExpressionMatch m = colourAttribute.match(tag);
                const QColor colour = m.hasMatch() ? markupColour(m.captured(1)) : QColor();
                // A font tag without a known colour still pushes a copy of the current colour, so
                // its </font> pops the right level.
                colours.append(colour.isValid() ? colour : colours.last());
            } else if (colours.size() > 1) {
                colours.removeLast();
            }
        } else {
            // Not one of ours: text that happens to hold a "<".
            pending += entry.mid(i, close - i + 1);
        }
        i = close + 1;
    }
    flush();
    return runs;
}

QString markupPlainText(const QString& entry)
{
    QString text;
    for (const MarkupRun& run : parseMarkup(entry))
        text += run.text;
    return text;
}

// Lets the style draw the background, selection and focus with the text cleared. Then paints the
// runs over that from left to right, each in its own font and colour, clipped to the cell less a
// small margin.
void MarkupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString entry = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect area = opt.rect.adjusted(3, 0, -2, 0);
    painter->save();
    painter->setClipRect(area);
    int x = area.left();
    // Runs that have no colour of their own take the palette's text colour. Drawing stops once the
    // next run would start past the right edge.
    for (const MarkupRun& run : parseMarkup(entry, opt.palette.color(QPalette::Text))) {
        if (x > area.right())
            break;
        const QFont font = runFont(opt.font, run.bold);
        const QFontMetrics metrics(font);
        painter->setFont(font);
        painter->setPen(run.colour);
        const int width = metrics.horizontalAdvance(run.text);
        // The text rectangle is one pixel wider than the measured width, but x advances only by
        // the measured width, so the runs abut.
        painter->drawText(QRect(x, area.top(), width + 1, area.height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, run.text);
        x += width;
    }
    painter->restore();
}

namespace {
int entryWidth(const QString& entry, const QFont& font)
{
    // The starting 6 pixels cover more than the 3 + 2 pixels that paint() keeps clear at the
    // cell's sides.
    int width = 6;
    for (const MarkupRun& run : parseMarkup(entry))
        width += QFontMetrics(runFont(font, run.bold)).horizontalAdvance(run.text);
    return width;
}
}

QSize MarkupDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A view sizing its entries alike measures one of them: give it the widest.
    const auto* model = qobject_cast<const MarkupListModel*>(index.model());
    // When the index comes from another model, such as a proxy, the cast fails and only this
    // entry's own width is used.
    const int width = model ? model->widestWidth(option.font) : entryWidth(index.data(Qt::DisplayRole).toString(), option.font);
    // The height comes from the bold font, so bold and plain rows are the same height, plus 4
    // pixels.
    return {width, QFontMetrics(runFont(option.font, true)).height() + 4};
}

void useLightSelection(QWidget* view)
{
    QPalette palette = view->palette();
    // Active and Inactive get the same colours, so the selection looks the same when the view
    // loses focus. The Disabled group is left as it is.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor(0xCC, 0xE4, 0xF7));
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    view->setPalette(palette);
}

int MarkupListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant MarkupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    // DisplayRole gives the raw mark-up for the delegate to parse. Tooltip and accessible text get
    // the entry without its tags.
    if (role == Qt::DisplayRole)
        return entries_.at(index.row());
    if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return markupPlainText(entries_.at(index.row()));
    return {};
}

void MarkupListModel::setEntries(QStringList entries)
{
    beginResetModel();
    entries_ = std::move(entries);
    // The cached width belongs to the old entries, so it is dropped inside the reset.
    widest_.reset();
    endResetModel();
}

void MarkupListModel::setEntry(int row, const QString& entry)
{
    if (row < 0 || row >= entries_.size())
        return;
    entries_[row] = entry;
    // This entry may have been the widest or may have become it, so the cache is dropped. Only
    // this one row is reported as changed.
    widest_.reset();
    Q_EMIT dataChanged(index(row), index(row));
}

void MarkupListModel::removeEntry(int row)
{
    if (row < 0 || row >= entries_.size())
        return;
    beginRemoveRows({}, row, row);
    entries_.removeAt(row);
    widest_.reset();
    endRemoveRows();
}

int MarkupListModel::widestWidth(const QFont& font) const
{
    // The width is recomputed over every entry when nothing is cached or the font differs from the
    // cached one. For example, entries measuring 40, 90 and 55 give 90. A call with another font
    // replaces the cache, and the member is mutable so that this const method can fill it.
    if (!widest_ || widest_->first != font) {
        int widest = 0;
        for (const QString& entry : entries_)
            widest = std::max(widest, entryWidth(entry, font));
        widest_ = std::make_pair(font, widest);
    }
    return widest_->second;
}

void followWidestEntry(QAbstractItemView* view, MarkupListModel* model)
{
    // A changed entry does not make the view measure again by itself.
    QObject::connect(model, &QAbstractItemModel::dataChanged, view, [view] { view->doItemsLayout(); });
}
