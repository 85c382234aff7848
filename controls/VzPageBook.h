// The page book: a page control whose pages are switched by code only. At run time it shows no
// tab row and no border, whatever its form file says, so its pages fill the whole control.
#pragma once
#ifdef _WIN32
#include "controls/VzPageControl.h"

class TVzPageBook : public TVzPageControl {
public:
    using TVzPageControl::TVzPageControl;
    std::string ClassName() const override { return "TVzPageBook"; }
    void Loaded() override;
};
#endif
