#pragma once

#include <QTableWidget>

#include <functional>
#include <optional>
#include <utility>

class QAction;
class QContextMenuEvent;
class QKeyEvent;

// The two-column composition table of the current profile: element names and their abundances
// in percent. Ctrl+V pastes a column of abundances, Ctrl+C copies the selected cells. The table
// keeps no profile: it reports what a paste accepted, and its owner stores it.
class ElementalProfileTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit ElementalProfileTable(QWidget *parent = nullptr);

    // "Import oxide analysis…" of the context menu.
    QAction *import_oxide_action = nullptr;

    // How many rows a paste may fill, asked at each paste: the size of the profile shown. Without
    // one a paste fills nothing.
    void set_paste_limit(std::function<int()> limit) { m_pasteLimit = std::move(limit); }

    void handle_paste();
    void handle_copy();

    // The number a cell or pasted text stands for when it is an acceptable abundance: a decimal
    // number from 0 to 100. NaN is refused too, since storing it would spoil every rate.
    static std::optional<double> abundanceFromText(const QString &text);

signals:
    // A pasted line gave `row` this abundance; its cell already shows it.
    void abundanceAccepted(int row, double abundance);
    // A paste has gone through all its lines, also when none was used.
    void pasteFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::function<int()> m_pasteLimit;
};
