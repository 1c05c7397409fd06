#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class QComboBox;
class QLineEdit;
class QToolButton;

// The optional inputs of exposure ages and uncertainties, in a group the user can fold away. Each
// control stores its setting only once the user changes it, so a settings file without these
// inputs keeps its bytes; an emptied field stores null. After every stored edit `changed` asks
// for a handled change.
class ExposureGroup : public QWidget
{
    Q_OBJECT

public:
    // The settings keys the group writes, in the order of its controls.
    static const std::array<const char *, 9> &keys();

    // Shows the stored values; folded unless one of the keys holds a value.
    explicit ExposureGroup(QWidget *parent = nullptr);

    // Refills the age isotopes and enables the inputs by the database loaded: an empty type
    // means none. A radionuclide database gives activities, so the age inputs are disabled.
    void follow_database(const QStringList &isotopes, const QString &databaseType);

    bool is_folded() const;
    void set_folded(bool folded);

    QToolButton *button_fold = nullptr;
    QWidget *body = nullptr;
    QLineEdit *numerical_measured_sigma = nullptr;
    QComboBox *dropdown_measured_sigma_kind = nullptr;
    QLineEdit *numerical_model_uncertainty = nullptr;
    QComboBox *dropdown_age_isotope = nullptr;
    QLineEdit *numerical_concentration = nullptr;
    QComboBox *dropdown_concentration_scaling = nullptr;
    QComboBox *dropdown_concentration_units = nullptr;
    QLineEdit *numerical_concentration_sigma = nullptr;
    QComboBox *dropdown_concentration_sigma_kind = nullptr;

signals:
    // A user edit has been stored in the settings.
    void changed();

private:
    QLineEdit *_number_field(const char *key, double top, int decimals, const QString &tip);
    QComboBox *_kind_selector(const char *key, const QString &tip);
    // Stores a field's number, or null for a blank text, when the user has edited it.
    void _store_field(QLineEdit *field, const char *key);
    void _store(const char *key, const QString &text);
    void _show_stored_values();
    // The age inputs with their own tooltips, or disabled with the reason.
    void _enable_age_inputs(bool enabled, bool radionuclides);

    QStringList m_ageTips;
};
