/*
 * Turns a TextRequest into a form and the form back into a TextRequest. The constructor fills the
 * widgets from the last request, and request() reads them afresh at each call, so the widgets
 * themselves hold the choice. The check boxes are paired with kTextPresets by index alone, so both
 * must keep the same order. Each change to a check box or to the expression runs the one test that
 * enables or disables OK.
 */
#include "app/qt/find_text_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "tools/detect/phone_numbers.h"

namespace tessary {

FindTextDialog::FindTextDialog(const TextRequest& last, QWidget* parent)
    : QDialog(parent),
      expression_(new QLineEdit(QString::fromStdString(last.expression))),
      region_(new QLineEdit(QString::fromStdString(last.region))),
      cover_(new QRadioButton("Cover")),
      mosaic_(new QRadioButton("Mosaic")),
      erase_(new QRadioButton("Erase")),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
    setWindowTitle("Find text");
    auto* layout = new QVBoxLayout(this);

    auto* presets = new QGroupBox("Look for");
    auto* presetLayout = new QVBoxLayout(presets);
    for (const TextPresetName& preset : kTextPresets) {
        auto* box = new QCheckBox(
            QString::fromUtf8(preset.label.data(), qsizetype(preset.label.size())));
        // A preset in the last request that kTextPresets doesn't list gets no box, and so drops
        // out of the next request.
        box->setChecked(std::find(last.presets.begin(), last.presets.end(), preset.preset) !=
                        last.presets.end());
        connect(box, &QCheckBox::toggled, this, &FindTextDialog::offerOkWhenSomethingIsChosen);
        presetLayout->addWidget(box);
        presetBoxes_.push_back(box);
    }
    auto* own = new QFormLayout;
    expression_->setPlaceholderText("a regular expression");
    // Measured in the field's own font: at an average of 8 pixels a character, at least 288
    // pixels.
    expression_->setMinimumWidth(expression_->fontMetrics().averageCharWidth() * 36);
    connect(expression_, &QLineEdit::textChanged, this,
            &FindTextDialog::offerOkWhenSomethingIsChosen);
    own->addRow("Pattern:", expression_);
    // Numbers written with their country code are found whatever it says.
    const std::string locale = phoneRegionOfLocale();
    // A placeholder isn't the field's text: with "DE, the locale's" showing, request() still
    // returns an empty region.
    region_->setPlaceholderText(locale.empty() ? QString("none: only numbers with +country code")
                                               : QString::fromStdString(locale + ", the locale's"));
    region_->setToolTip("The country whose phone numbers written without their country code "
                        "are found, as two capitals: DE, GB, US");
    own->addRow("Phone region:", region_);
    presetLayout->addLayout(own);
    layout->addWidget(presets);

    auto* hide = new QGroupBox("Hide by");
    auto* hideLayout = new QHBoxLayout(hide);
    // The layout gives all three buttons the group box as parent, which makes them exclude one
    // another.
    hideLayout->addWidget(cover_);
    hideLayout->addWidget(mosaic_);
    hideLayout->addWidget(erase_);
    (last.style == HideStyle::Mosaic  ? mosaic_
     : last.style == HideStyle::Erase ? erase_
                                      : cover_)
        ->setChecked(true);
    mosaic_->setToolTip("Blocks coloured from around the text: nothing of the text is kept.");
    erase_->setToolTip("The background around the text carried over it, without a box.");
    layout->addWidget(hide);

    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);
    // The boxes were checked before their signals were connected, so OK's first state has to be
    // set here.
    offerOkWhenSomethingIsChosen();
}

TextRequest FindTextDialog::request() const {
    TextRequest chosen;
    for (std::size_t i = 0; i < presetBoxes_.size(); ++i)
        if (presetBoxes_[i]->isChecked()) chosen.presets.push_back(kTextPresets[i].preset);
    chosen.expression = expression_->text().toStdString();
    // Spaces around the region are dropped, " DE " giving "DE"; the expression keeps its own,
    // since a space there is part of the pattern.
    chosen.region = region_->text().trimmed().toStdString();
    chosen.style = mosaic_->isChecked() ? HideStyle::Mosaic
                   : erase_->isChecked() ? HideStyle::Erase
                                         : HideStyle::Cover;
    return chosen;
}

// A region alone doesn't enable OK, while an expression of a single space does.
void FindTextDialog::offerOkWhenSomethingIsChosen() {
    const bool anyPreset = std::any_of(presetBoxes_.begin(), presetBoxes_.end(),
                                       [](const QCheckBox* box) { return box->isChecked(); });
    buttons_->button(QDialogButtonBox::Ok)
        ->setEnabled(anyPreset || !expression_->text().isEmpty());
}

}  // namespace tessary
