// The window's pictures, drawn by code: the image list of the picture
// buttons, the logo, the two flags and the pictures of the hardware group.
#pragma once
#include <vector>

#include <QIcon>
#include <QPixmap>

// ciBildZahl pictures, indexed as window_layout.h describes.
std::vector<QIcon> BildListe();
QPixmap LogoBild(int iBreite, int iHoehe);
QPixmap FlaggeDeutsch(int iBreite, int iHoehe);
QPixmap FlaggeEnglisch(int iBreite, int iHoehe);
// The USB box with its 25-pin connector, and the machine it drives.
QPixmap BoxBild(int iBreite, int iHoehe);
QPixmap MaschinenBild(int iBreite, int iHoehe);
