#pragma once
// The busy cursor for the length of a scope: set on construction, the
// previous cursor back on every way out.

#include <QApplication>
#include <QCursor>

namespace tabscribe {

class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace tabscribe
