// The browser notice banner below the tools: two lines on which browsers and mail
// programs turn names back into NFD; a click anywhere on it emits `clicked`.
#pragma once

#include "app/widgets/clickable_frame.h"

namespace sorvane {

class BrowserNoticeRow : public ClickableFrame {
    Q_OBJECT
public:
    explicit BrowserNoticeRow(QWidget* parent = nullptr);
};

} // namespace sorvane
