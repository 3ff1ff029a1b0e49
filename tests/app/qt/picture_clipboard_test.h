#pragma once

#include <QObject>

namespace tessary {

// The clipboard's pictures on their own, without the window: what a copy
// offers, and what a paste takes from each form another program may offer.
class PictureClipboardTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void readTakesWhatTheClipboardOffers_data();
    void readTakesWhatTheClipboardOffers();
    void aCopyKeepsAlphaAndIsReadBeforeItIsOffered();
    void aCopyIsThePictureAsItWasWhenTaken();
};

}  // namespace tessary
