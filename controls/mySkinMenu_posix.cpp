// The menu skin without a window: there is nothing to draw or measure natively; the rules of
// mySkinMenu.cpp are what the native tests check.
#include "controls/mySkinMenu.h"

void TMyMenuSkinMgr::MenuItemMeasure(TObject*, TCanvas&, int&, int&) {}

void TMyMenuSkinMgr::MenuItemDraw(TObject*, TCanvas&, const TRect&, TOwnerDrawState) {}

void TMyMenuSkinMgr::SetMenuBackground(TPopupMenu&) {}
