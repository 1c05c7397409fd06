#include "ui/settings_panel/optional_inputs_group.h"

#include "core/diagnostics.h"
#include "core/json_writer.h"
#include "core/number_text.h"
#include "data/calculation/stored_input_rules.h"
#include "settings/settings.h"
#include "ui/settings_panel/optional_number_validator.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using talveron::JsonValue;

namespace {

constexpr std::array<int, 9> kPowersOfTen = { -12, -9, -6, -3, 0, 3, 6, 9, 12 };
// A typed power of ten: wide enough for any concentration written as measured (6.5e-8 as 6.5
// and -8), narrow enough that a slip of the keyboard is refused.
constexpr int kLowestPower = -30;
constexpr int kHighestPower = 30;
const QString kRejectedTextStyle = QStringLiteral("border: 1px solid red;");
const QString kRejectedBoxStyle = QStringLiteral("QComboBox { border: 1px solid red; }");

// Says a field's rejected text when the user leaves the field or presses Enter on it.
class RejectedTextReporter : public QObject
{
public:
    RejectedTextReporter(QLineEdit *field, std::function<QString()> line)
        : QObject(field), m_field(field), m_line(std::move(line))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool leaving = event->type() == QEvent::FocusOut
            || (event->type() == QEvent::KeyPress
                && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                    || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter));
        if (leaving && !OptionalNumberValidator::acceptsText(m_field)) {
            if (m_field->text() != m_said) {
                m_said = m_field->text();
                talveron::printDiagnostic(m_line().toStdString());
            }
        } else if (leaving) {
            m_said.clear();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_field;
    std::function<QString()> m_line;
    QString m_said;
};

} // namespace

OptionalInputsGroup::OptionalInputsGroup(
    const QString &title, const QString &tip, talveron::Settings &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    button_fold = new QToolButton(this);
    button_fold->setText(title);
    button_fold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button_fold->setCheckable(true);
    button_fold->setAutoRaise(true);
    // A heading that opens and closes, not a button that stays pressed in.
    button_fold->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
    button_fold->setAccessibleName(title);
    button_fold->setToolTip(tip);
    layout->addWidget(button_fold);

    body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);

    connect(button_fold, &QToolButton::toggled, this, [this](bool open) { set_folded(!open); });
    _name_controls({ { button_fold, "button_fold" }, { body, "body" } });
}

void OptionalInputsGroup::_name_controls(
    std::initializer_list<std::pair<QWidget *, const char *>> names)
{
    for (const auto &[control, name] : names)
        control->setObjectName(QLatin1String(name));
}

bool OptionalInputsGroup::is_folded() const
{
    return body->isHidden();
}

void OptionalInputsGroup::set_folded(bool folded)
{
    body->setHidden(folded);
    button_fold->setArrowType(folded ? Qt::RightArrow : Qt::DownArrow);
    const QSignalBlocker quiet(button_fold);
    button_fold->setChecked(!folded);
}

void OptionalInputsGroup::nest(OptionalInputsGroup *inner)
{
    inner->setParent(body);
    m_bodyLayout->addWidget(inner);
    if (!inner->is_folded())
        set_folded(false);
}

bool OptionalInputsGroup::_given(const char *key) const
{
    return !m_settings[key].isNull();
}

QString OptionalInputsGroup::_rejected_text(
    const QLineEdit *field, const char *key, double top, int decimals, bool positive) const
{
    const QString range
        = (positive ? tr("a number above 0 and at most %1") : tr("a number from 0 to %1"))
              .arg(QString::number(top, 'g', 15))
        + tr(" with at most %1 decimals").arg(decimals);
    const talveron::JsonValue &stored = m_settings[key];
    const QString previous = stored.isNumber() && !talveron::storedValueRefused(m_settings, key)
        ? tr("the previous value %1 is still used")
              .arg(QString::fromStdString(talveron::numberText(stored)))
        : tr("no value is used");
    return tr("'%1' is not %2: %3").arg(field->text().trimmed(), range, previous);
}

QLineEdit *OptionalInputsGroup::_number_field(
    const char *key, double top, int decimals, const QString &tip, bool positive)
{
    auto *field = new QLineEdit(body);
    field->setValidator(new OptionalNumberValidator(top, decimals, field, positive));
    field->setToolTip(tip);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("2.5e-12")) + 16);
    // A rejected text says in the tooltip what the field takes and what is used meanwhile.
    connect(field, &QLineEdit::textChanged, this, [this, field, key, top, decimals, positive, tip] {
        const bool accepted = OptionalNumberValidator::acceptsText(field);
        field->setStyleSheet(accepted ? QString() : kRejectedTextStyle);
        field->setToolTip(accepted
                ? tip
                : tip + QLatin1Char('\n') + _rejected_text(field, key, top, decimals, positive));
    });
    // Leaving the field with a rejected text (or pressing Enter on it) says so in the status bar
    // and Messages, once for each text.
    field->installEventFilter(
        new RejectedTextReporter(field, [this, field, key, top, decimals, positive] {
            const QString name = field->accessibleName().isEmpty() ? QString::fromLatin1(key)
                                                                   : field->accessibleName();
            return name + QStringLiteral(": ")
                + _rejected_text(field, key, top, decimals, positive);
        }));
    connect(
        field, &QLineEdit::editingFinished, this, [this, field, key] { _store_field(field, key); });
    return field;
}

QComboBox *OptionalInputsGroup::_kind_selector(
    const char *key, const QString &percentItem, const QString &tip)
{
    auto *selector = new QComboBox(body);
    selector->addItems({ tr("absolute"), percentItem });
    selector->setToolTip(tip);
    connect(selector, &QComboBox::activated, this, [this, key](int index) {
        m_settings.set(key, JsonValue(index == 1));
        emit changed();
    });
    return selector;
}

QComboBox *OptionalInputsGroup::_power_selector(const char *key, const QString &tip)
{
    auto *selector = new QComboBox(body);
    selector->setToolTip(tip);
    for (const int power : kPowersOfTen)
        selector->addItem(
            QString::fromStdString(talveron::numberText(static_cast<std::int64_t>(power))), power);
    selector->setEditable(true);
    selector->setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would turn a typed 1 into 12.
    selector->setCompleter(nullptr);
    selector->setValidator(new QIntValidator(kLowestPower, kHighestPower, selector));
    // Offered or typed, a power is stored once, and only when it differs from the stored one.
    const auto store = [this, key, selector, tip](int power) {
        // A stored power that was shown as refused is replaced: the box is no longer marked.
        selector->setStyleSheet(QString());
        selector->setToolTip(tip);
        if (m_settings.integer(key) == std::optional<std::int64_t>(power)
            && !talveron::storedValueRefused(m_settings, key))
            return;
        m_settings.set(key, JsonValue(static_cast<std::int64_t>(power)));
        emit changed();
    };
    connect(selector, &QComboBox::activated, this,
        [selector, store](int index) { store(selector->itemData(index).toInt()); });
    connect(selector->lineEdit(), &QLineEdit::editingFinished, this, [selector, store] {
        QString text = selector->currentText().trimmed();
        int position = 0;
        if (selector->validator()->validate(text, position) != QValidator::Acceptable) {
            selector->lineEdit()->setStyleSheet(kRejectedTextStyle);
            return;
        }
        selector->lineEdit()->setStyleSheet(QString());
        store(text.toInt());
    });
    connect(selector->lineEdit(), &QLineEdit::textEdited, selector,
        [selector] { selector->lineEdit()->setStyleSheet(QString()); });
    return selector;
}

void OptionalInputsGroup::_fill_isotopes(QComboBox *selector, const QString &none,
    const QStringList &names, const char *key, bool loaded, const QString &loadedTip) const
{
    const QString stored = QString::fromStdString(m_settings.text(key));
    selector->clear();
    selector->addItem(none);
    selector->addItems(names);
    if (!loaded && !stored.isEmpty() && !names.contains(stored))
        selector->addItem(stored);
    const int index = selector->findText(stored);
    selector->setCurrentIndex(index > 0 ? index : 0);
    selector->setToolTip(loaded || stored.isEmpty()
            ? loadedTip
            : tr("No database is loaded: %1 stays chosen and is used again once a database that "
                 "lists it is loaded")
                  .arg(stored));
}

void OptionalInputsGroup::_store_field(QLineEdit *field, const char *key)
{
    // Leaving a field without typing in it stores nothing.
    if (!field->isModified())
        return;
    field->setModified(false);
    const QString text = field->text().trimmed();
    if (text.isEmpty()) {
        m_settings.set(key, JsonValue());
    } else if (const auto value = talveron::readNumber(text.toStdString())) {
        m_settings.set(key, JsonValue(*value));
    } else {
        return;
    }
    emit changed();
}

void OptionalInputsGroup::_store(const char *key, const QString &text, QComboBox *chosenIn)
{
    m_settings.set(key, text.isEmpty() ? JsonValue() : JsonValue(text.toStdString()));
    // A choice the field takes replaces a stored one shown as refused.
    if (chosenIn && !talveron::storedValueRefused(m_settings, key))
        chosenIn->setStyleSheet(QString());
    emit changed();
}

QString OptionalInputsGroup::_number_text(const char *key) const
{
    const JsonValue &value = m_settings[key];
    return value.isNumber() ? QString::fromStdString(talveron::numberText(value)) : QString();
}

void OptionalInputsGroup::_show_power(QComboBox *selector, const char *key) const
{
    const QString stored = _number_text(key);
    const int index = selector->findText(stored.isEmpty() ? QStringLiteral("0") : stored);
    if (index >= 0) {
        selector->setCurrentIndex(index);
        return;
    }
    // A typed power, or a hand-edited one: shown as the calculation uses it.
    selector->setCurrentIndex(-1);
    selector->setEditText(stored);
}

void OptionalInputsGroup::_mark_refused(
    std::initializer_list<std::pair<QWidget *, const char *>> controls)
{
    const std::vector<std::string> lines = talveron::refusedStoredValues(m_settings);
    for (const auto &[control, key] : controls) {
        const talveron::JsonValue &value = m_settings[key];
        const QString keyText = QString::fromLatin1(key);
        if (!talveron::storedValueRefused(m_settings, key)) {
            m_saidRefused.remove(keyText);
            if (auto *selector = qobject_cast<QComboBox *>(control))
                selector->setStyleSheet(QString());
            continue;
        }
        const QString stored = QString::fromStdString(value.isNumber() ? talveron::numberText(value)
                : value.isText()                                       ? value.asText()
                                 : talveron::writeJson(value, 0));
        const talveron::StoredInputRule *rule = talveron::storedInputRule(key);
        const QString why
            = tr("The settings file holds %1 here, not %2: it is not used")
                  .arg(stored, QString::fromStdString(talveron::takenDescription(*rule)));
        if (auto *field = qobject_cast<QLineEdit *>(control)) {
            if (!value.isNumber())
                field->setText(stored);
            field->setStyleSheet(kRejectedTextStyle);
        } else if (auto *selector = qobject_cast<QComboBox *>(control)) {
            if (selector->isEditable()) {
                selector->setCurrentIndex(-1);
                selector->setEditText(stored);
                selector->lineEdit()->setStyleSheet(kRejectedTextStyle);
                selector->setStyleSheet(kRejectedBoxStyle);
            } else {
                if (selector->findText(stored) < 0)
                    selector->addItem(stored);
                selector->setCurrentIndex(selector->findText(stored));
                selector->setStyleSheet(kRejectedBoxStyle);
            }
        }
        if (!control->toolTip().contains(why))
            control->setToolTip(control->toolTip() + QLatin1Char('\n') + why);
        if (m_saidRefused.value(keyText) == stored)
            continue;
        m_saidRefused.insert(keyText, stored);
        const std::string prefix = "Settings: \"" + std::string(key) + "\" is ";
        for (const std::string &line : lines)
            if (line.rfind(prefix, 0) == 0)
                talveron::printDiagnostic(line);
    }
}

QHBoxLayout *OptionalInputsGroup::_row(
    const QString &caption, std::initializer_list<QWidget *> widgets) const
{
    auto *layout = new QHBoxLayout;
    auto *label = new QLabel(caption, body);
    label->setBuddy(*widgets.begin());
    layout->addWidget(label);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return layout;
}
