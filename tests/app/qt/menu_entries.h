#pragma once

#include <QAction>
#include <QMenu>
#include <QString>
#include <QTest>

namespace tessary {

// A menu entry as a test compares it: its text, its command and whether it
// can be chosen.
struct MenuEntry {
    QString text;
    int id;  // -1 for a separator
    bool enabled;
};

inline bool operator==(const MenuEntry& a, const MenuEntry& b) {
    return a.text == b.text && a.id == b.id && a.enabled == b.enabled;
}

inline char* toString(const MenuEntry& entry) {
    return QTest::toString(QString("%1 (%2, %3)")
                               .arg(entry.text)
                               .arg(entry.id)
                               .arg(entry.enabled ? "enabled" : "disabled"));
}

inline QList<MenuEntry> entriesOf(const QMenu* menu) {
    QList<MenuEntry> entries;
    for (const QAction* item : menu->actions())
        entries.push_back({item->text(), item->isSeparator() ? -1 : item->data().toInt(),
                           item->isSeparator() || item->isEnabled()});
    return entries;
}

}  // namespace tessary
