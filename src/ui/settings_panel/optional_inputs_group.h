#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <initializer_list>
#include <utility>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace talveron {
class Settings;
} // namespace talveron

// A group of optional inputs below the specified controls, under a heading that folds it away.
// Each control stores its setting only once the user changes it, so a settings file without these
// inputs keeps its bytes; an emptied field stores null. After every stored edit `changed` asks for
// a handled change. Subclasses add their controls to `body`.
class OptionalInputsGroup : public QWidget
{
    Q_OBJECT

public:
    bool is_folded() const;
    void set_folded(bool folded);
    // Folds `inner` away inside this group, at its end, so that a group a user rarely opens adds
    // no heading to the panel; this group opens with it while `inner` holds a value.
    void nest(OptionalInputsGroup *inner);

signals:
    // A user edit has been stored in the settings.
    void changed();

protected:
    // A measured input's controls are made with the group's fields and boxes.
    friend class MeasurementRow;

    QToolButton *button_fold = nullptr;
    QWidget *body = nullptr;

    // Gives each control its name as object name, for tests and tools.
    static void _name_controls(std::initializer_list<std::pair<QWidget *, const char *>> names);

    // `settings` holds the group's inputs; it belongs to the owner and outlives the group.
    OptionalInputsGroup(
        const QString &title, const QString &tip, talveron::Settings &settings, QWidget *parent);

    talveron::Settings &settings() const { return m_settings; }

    QVBoxLayout *body_layout() const { return m_bodyLayout; }
    // Folded unless one of `keys` holds a value.
    template <typename Keys> void fold_unless_given(const Keys &keys);

    // A field for an optional number below `top` with up to `decimals` decimals; with
    // `positive` it does not take 0.
    QLineEdit *_number_field(
        const char *key, double top, int decimals, const QString &tip, bool positive = false);
    // What a rejected text of a number field is told: what the field takes, and the previous
    // value still used (or that none is).
    QString _rejected_text(
        const QLineEdit *field, const char *key, double top, int decimals, bool positive) const;
    // "absolute" or the second item, stored as whether the second is chosen.
    QComboBox *_kind_selector(const char *key, const QString &percentItem, const QString &tip);
    // A power of ten, stored as an integer: one of the nine offered, or any whole number from
    // -30 to 30 typed into the box.
    QComboBox *_power_selector(const char *key, const QString &tip);
    // Items "none" and then `names`, showing the stored isotope when it is one of them. Without a
    // database the stored isotope stays shown, so that the box says what will be used again once
    // one is loaded; `loadedTip` is the tooltip while a database is loaded.
    void _fill_isotopes(QComboBox *selector, const QString &none, const QStringList &names,
        const char *key, bool loaded, const QString &loadedTip) const;
    // Stores `text`, or null for an empty one, chosen in `chosenIn` (no longer marked refused).
    void _store(const char *key, const QString &text, QComboBox *chosenIn = nullptr);

    // What the stored number shows as; empty when it is not a number.
    QString _number_text(const char *key) const;
    // Shows the stored power as it is, offered or typed; an absent one shows as 0.
    void _show_power(QComboBox *selector, const char *key) const;
    // Shows each stored value that its field refuses (out of range, not a whole power of ten,
    // units of no kind, not a number) as refused: its text as stored, a red border and a tooltip
    // that says it is not used; the record keeps it. Each is said once in Messages and the status
    // bar. Call after the controls show the stored values and have their tooltips.
    void _mark_refused(std::initializer_list<std::pair<QWidget *, const char *>> controls);
    // A row of the group: a label that names and is the buddy of the first control, then the rest.
    QHBoxLayout *_row(const QString &caption, std::initializer_list<QWidget *> widgets) const;

private:
    bool _given(const char *key) const;
    // Stores a field's number, or null for a blank text, when the user has edited it.
    void _store_field(QLineEdit *field, const char *key);

    talveron::Settings &m_settings;
    QVBoxLayout *m_bodyLayout = nullptr;
    QHash<QString, QString> m_saidRefused; // key -> the refused value's text last said
};

template <typename Keys> void OptionalInputsGroup::fold_unless_given(const Keys &keys)
{
    bool given = false;
    for (const char *key : keys)
        given = given || _given(key);
    set_folded(!given);
}
