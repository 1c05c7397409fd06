#include "ui/settings_panel/optional_inputs_group.h"

#include "core/number_text.h"
#include "settings/settings.h"
#include "ui/settings_panel/optional_number_validator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cstdint>

using talveron::JsonValue;

namespace {

constexpr std::array<int, 9> kPowersOfTen = { -12, -9, -6, -3, 0, 3, 6, 9, 12 };
const QString kRejectedTextStyle = QStringLiteral("border: 1px solid red;");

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

bool OptionalInputsGroup::_given(const char *key) const
{
    return !m_settings[key].isNull();
}

QLineEdit *OptionalInputsGroup::_number_field(
    const char *key, double top, int decimals, const QString &tip)
{
    auto *field = new QLineEdit(body);
    field->setValidator(new OptionalNumberValidator(top, decimals, field));
    field->setToolTip(tip);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("2.5e-12")) + 16);
    connect(field, &QLineEdit::textChanged, this, [field] {
        field->setStyleSheet(
            OptionalNumberValidator::acceptsText(field) ? QString() : kRejectedTextStyle);
    });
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
    connect(selector, &QComboBox::activated, this, [this, selector, key](int index) {
        m_settings.set(
            key, JsonValue(static_cast<std::int64_t>(selector->itemData(index).toInt())));
        emit changed();
    });
    return selector;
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

void OptionalInputsGroup::_store(const char *key, const QString &text)
{
    m_settings.set(key, text.isEmpty() ? JsonValue() : JsonValue(text.toStdString()));
    emit changed();
}

QString OptionalInputsGroup::_number_text(const char *key) const
{
    const JsonValue &value = m_settings[key];
    return value.isNumber() ? QString::fromStdString(talveron::numberText(value)) : QString();
}

void OptionalInputsGroup::_show_power(QComboBox *selector, const char *key) const
{
    const auto power = m_settings.integer(key);
    const int index
        = selector->findData(power && *power >= -12 && *power <= 12 ? static_cast<int>(*power) : 0);
    selector->setCurrentIndex(index >= 0 ? index : selector->findData(0));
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
