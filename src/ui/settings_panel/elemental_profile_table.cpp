#include "ui/settings_panel/elemental_profile_table.h"

#include "core/number_text.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableWidgetItem>

#include <algorithm>
#include <set>

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x001C: // file separator
    case 0x001D: // group separator
    case 0x001E: // record separator
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// Splits at every kind of line break; CR LF counts as one. An empty text gives no lines.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isLineBreak(c)) {
            current.append(c);
            continue;
        }
        lines.append(current);
        current.clear();
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
    }
    // A final break ends the last line rather than opening an empty one.
    if (!current.isEmpty() || !isLineBreak(text.back()))
        lines.append(current);
    return lines;
}

} // namespace

ElementalProfileTable::ElementalProfileTable(QWidget *parent) : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({ tr("Element"), tr("Abundance (%)") });
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setAlternatingRowColors(true);
    setSortingEnabled(false);

    import_oxide_action = new QAction(tr("Import oxide analysis\u2026"), this);
    import_oxide_action->setToolTip(tr("Replace this profile's composition by one converted from "
                                       "oxide weight %"));
}

void ElementalProfileTable::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(import_oxide_action);
    menu.exec(event->globalPos());
}

std::optional<double> ElementalProfileTable::abundanceFromText(const QString &text)
{
    const std::optional<double> number = talveron::readNumber(text.toStdString());
    if (!number || !(*number >= 0.0 && *number <= 100.0))
        return std::nullopt;
    return number;
}

void ElementalProfileTable::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste))
        handle_paste();
    else if (event->matches(QKeySequence::Copy))
        handle_copy();
    else
        QTableWidget::keyPressEvent(event);
}

void ElementalProfileTable::handle_paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    const QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty())
        return;
    const int start = selected.first().row();
    const QStringList lines = splitLines(text.trimmed());

    const int keyCount = m_pasteLimit ? m_pasteLimit() : 0;

    for (int i = 0; i < lines.size(); ++i) {
        const std::optional<double> number = abundanceFromText(lines.at(i).trimmed());
        if (!number)
            continue;
        const int row = start + i;
        if (row >= keyCount || row >= rowCount())
            break;
        // A changed text runs the cell check, which stores and saves it too.
        const QString cellText = QString::fromStdString(talveron::numberText(*number));
        if (QTableWidgetItem *cell = item(row, 1))
            cell->setText(cellText);
        else
            setItem(row, 1, new QTableWidgetItem(cellText));
        emit abundanceAccepted(row, *number);
    }
    emit pasteFinished();
}

void ElementalProfileTable::handle_copy()
{
    QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty())
        return;
    std::sort(selected.begin(), selected.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });

    std::set<int> columns;
    for (const QModelIndex &index : selected)
        columns.insert(index.column());
    const QString separator = columns.size() > 1 ? QStringLiteral("\t") : QString();

    QStringList lines;
    QStringList fields;
    int currentRow = -1;
    for (const QModelIndex &index : selected) {
        if (index.row() != currentRow) {
            if (currentRow >= 0)
                lines.append(fields.join(separator));
            fields = QStringList(columnCount(), QString());
            currentRow = index.row();
        }
        const QTableWidgetItem *cell = item(index.row(), index.column());
        if (index.column() >= 0 && index.column() < fields.size())
            fields[index.column()] = cell ? cell->text() : QString();
    }
    lines.append(fields.join(separator));
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}
