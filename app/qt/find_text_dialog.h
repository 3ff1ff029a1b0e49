#pragma once

#include <QDialog>
#include <vector>

#include "app/finding/finder.h"

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;

namespace tessary {

// Which text to look for and how to hide it: a check box for each preset
// pattern, a field for a regular expression of the user's own, one for the
// country whose national phone numbers are found, and cover, mosaic or erase.
// OK is offered once there is something to look for; whether the expression
// is well formed and the country known is for the caller to tell.
class FindTextDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindTextDialog(const TextRequest& last, QWidget* parent = nullptr);

    TextRequest request() const;

    const std::vector<QCheckBox*>& presetBoxes() const { return presetBoxes_; }
    QLineEdit* expressionField() const { return expression_; }
    QLineEdit* regionField() const { return region_; }
    QRadioButton* coverButton() const { return cover_; }
    QRadioButton* mosaicButton() const { return mosaic_; }
    QRadioButton* eraseButton() const { return erase_; }
    QDialogButtonBox* buttons() const { return buttons_; }

private:
    void offerOkWhenSomethingIsChosen();

    std::vector<QCheckBox*> presetBoxes_;  // in the order of kTextPresets
    QLineEdit* expression_;
    QLineEdit* region_;
    QRadioButton* cover_;
    QRadioButton* mosaic_;
    QRadioButton* erase_;
    QDialogButtonBox* buttons_;
};

}  // namespace tessary
