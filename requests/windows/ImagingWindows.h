// The imaging windows the request windows open, made by the program; a window left out
// makes its action say it is not available.
#pragma once

namespace orq::imaging {
class TFDigFich;
class TFImgDig;
class TFVerImg;
}  // namespace orq::imaging

namespace orq::requests {

struct ImagingWindows {
  imaging::TFDigFich* DigFich = nullptr;
  imaging::TFImgDig* ImgDig = nullptr;
  imaging::TFVerImg* VerImg = nullptr;
};

}  // namespace orq::requests
