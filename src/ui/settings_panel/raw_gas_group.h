#pragma once

#include "data/calculation/calculation_inputs.h"
#include "data/deconvolution/end_member_library.h"
#include "ui/settings_panel/optional_inputs_group.h"

#include <QList>
#include <QPair>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The measured noble gases before separation: 22Ne, 20Ne/22Ne and 21Ne/22Ne with the trapped
// neon's end-member and the assumed (20Ne/22Ne)c; 38Ar and 36Ar/38Ar likewise; 3He and the
// trapped helium. The separated values feed the inputs left empty (and the measured ratio when
// asked); a line under the inputs says what each fed value is and where it came from. Folded,
// and writing nothing, until the user gives a value.
class RawGasGroup : public OptionalInputsGroup
{
    Q_OBJECT

public:
    // The settings keys the group writes, in the order of its controls.
    static const std::vector<const char *> &keys();

    // `library` gives the end-members offered; null: none could be read (said in the line).
    RawGasGroup(talveron::Settings &settings,
        const talveron::deconvolution::EndMemberLibrary *library, QWidget *parent = nullptr);

    // Says what the separation of these inputs (a handled change's) feeds.
    void show_feed(const talveron::CalculationInputs &given);

private:
    QComboBox *_end_member_selector(const char *key, const char *quantity, bool noneItem,
        const QString &accessible, const QString &tip);

    const talveron::deconvolution::EndMemberLibrary *m_library; // owned by the session
    QCheckBox *checkbox_feeds_measured = nullptr;
    QLabel *label_feed = nullptr;
    // The captions of the amounts' rows and their nuclides.
    QList<QPair<QLabel *, const char *>> m_amountLabels;
};
