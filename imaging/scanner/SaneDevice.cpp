#include "imaging/scanner/SaneDevice.h"

#include <leptonica/allheaders.h>
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' leak check at exit: SANE's backends (the test backend among them) keep
// buffers they never free, which are theirs to fix, not the program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsane\n"; }
#endif

namespace orq::imaging {

namespace {

SANE_Handle handleOf(void* handle) { return static_cast<SANE_Handle>(handle); }

void check(SANE_Status status, const QString& what) {
  if (status != SANE_STATUS_GOOD) throw SaneError((what + ": " + sane_strstatus(status)).toStdString());
}

double toDouble(const SANE_Option_Descriptor& d, SANE_Word word) {
  return d.type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

SANE_Word toWord(const SANE_Option_Descriptor& d, double value) {
  return d.type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(std::lround(value));
}

QString numberText(const SANE_Option_Descriptor& d, SANE_Word word) {
  if (d.type == SANE_TYPE_BOOL) return word ? "TRUE" : "FALSE";
  return QString::number(toDouble(d, word), 'g', 8);
}

QString unitText(SANE_Unit unit) {
  switch (unit) {
    case SANE_UNIT_PIXEL: return "pel";
    case SANE_UNIT_BIT: return "bit";
    case SANE_UNIT_MM: return "mm";
    case SANE_UNIT_DPI: return "dpi";
    case SANE_UNIT_PERCENT: return "%";
    case SANE_UNIT_MICROSECOND: return "us";
    default: return {};
  }
}

const char* typeText(SANE_Value_Type type) {
  static const char* const kTypes[] = {"BOOL", "INT", "FIXED", "STRING", "BUTTON", "GROUP"};
  return type >= SANE_TYPE_BOOL && type <= SANE_TYPE_GROUP ? kTypes[type] : "?";
}

// Where a SANE page's samples go in the Leptonica image.
struct Frame {
  SANE_Parameters parameters{};
  std::vector<uint8_t> bytes;
  int lines() const {
    return parameters.lines > 0 ? parameters.lines
                                : parameters.bytes_per_line > 0 ? int(bytes.size() / parameters.bytes_per_line) : 0;
  }
  // Sample `i` of line `y`, reduced to 8 bits.
  uint8_t sample(int y, int i) const {
    const uint8_t* line = bytes.data() + size_t(y) * parameters.bytes_per_line;
    if (parameters.depth == 16) {
      uint16_t v;
      std::memcpy(&v, line + 2 * i, 2);
      return uint8_t(v >> 8);
    }
    return line[i];
  }
};

PixPtr grayPage(const Frame& f) {
  const int width = f.parameters.pixels_per_line, height = f.lines();
  const int depth = f.parameters.depth == 1 ? 1 : 8;
  PixPtr pix(pixCreate(width, height, depth));
  if (!pix) return nullptr;
  l_uint32* data = pixGetData(pix.get());
  const int wpl = pixGetWpl(pix.get());
  for (int y = 0; y < height; ++y) {
    l_uint32* line = data + size_t(y) * wpl;
    if (depth == 1) {
      // SANE's line art and Leptonica's 1-bit pages agree: 1 is black, first pixel in the top bit.
      for (int i = 0; i < (width + 7) / 8; ++i) SET_DATA_BYTE(line, i, f.bytes[size_t(y) * f.parameters.bytes_per_line + i]);
    } else {
      for (int x = 0; x < width; ++x) SET_DATA_BYTE(line, x, f.sample(y, x));
    }
  }
  return pix;
}

PixPtr colourPage(const std::vector<Frame>& frames) {
  const Frame& first = frames.front();
  const int width = first.parameters.pixels_per_line, height = first.lines();
  PixPtr pix(pixCreate(width, height, 32));
  if (!pix) return nullptr;
  const bool interleaved = first.parameters.format == SANE_FRAME_RGB;
  auto channel = [&](SANE_Frame which) -> const Frame* {
    for (const Frame& f : frames)
      if (f.parameters.format == which) return &f;
    return nullptr;
  };
  const Frame* r = interleaved ? &first : channel(SANE_FRAME_RED);
  const Frame* g = interleaved ? &first : channel(SANE_FRAME_GREEN);
  const Frame* b = interleaved ? &first : channel(SANE_FRAME_BLUE);
  if (!r || !g || !b) throw SaneError("El escáner no entregó los tres colores de la página");
  const int step = interleaved ? 3 : 1;
  for (int y = 0; y < std::min({r->lines(), g->lines(), b->lines(), height}); ++y) {
    l_uint32* line = pixGetData(pix.get()) + size_t(y) * pixGetWpl(pix.get());
    for (int x = 0; x < width; ++x) {
      l_uint32 pixel;
      composeRGBPixel(r->sample(y, x * step), g->sample(y, x * step + (interleaved ? 1 : 0)),
                      b->sample(y, x * step + (interleaved ? 2 : 0)), &pixel);
      line[x] = pixel;
    }
  }
  return pix;
}

}  // namespace

SaneSession::SaneSession() {
  static const SANE_Status started = [] {
    SANE_Int version = 0;
    return sane_init(&version, nullptr);
  }();
  check(started, "SANE");
}

std::vector<SaneSession::Device> SaneSession::devices() const {
  const SANE_Device** list = nullptr;
  check(sane_get_devices(&list, SANE_FALSE), "Escáneres");
  std::vector<Device> devices;
  for (int i = 0; list && list[i]; ++i)
    devices.push_back({list[i]->name, QString("%1 %2 (%3)").arg(list[i]->vendor, list[i]->model, list[i]->type)});
  return devices;
}

SaneDevice::SaneDevice(const SaneSession&, const QString& name) {
  SANE_Handle handle = nullptr;
  check(sane_open(name.toUtf8().constData(), &handle), name);
  handle_ = handle;
}

SaneDevice::~SaneDevice() {
  sane_cancel(handleOf(handle_));
  sane_close(handleOf(handle_));
}

int SaneDevice::find(const char* name) const {
  for (int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handleOf(handle_), i);
    if (!d) return -1;
    if (d->name && std::strcmp(d->name, name) == 0) return SANE_OPTION_IS_ACTIVE(d->cap) ? i : -1;
  }
}

std::vector<SaneOption> SaneDevice::options() const {
  std::vector<SaneOption> options;
  for (int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handleOf(handle_), i);
    if (!d) break;
    SaneOption o;
    o.index = i;
    o.name = d->name ? d->name : "";
    o.title = d->title ? d->title : "";
    o.type = typeText(d->type);
    o.unit = unitText(d->unit);
    o.active = SANE_OPTION_IS_ACTIVE(d->cap);
    o.settable = SANE_OPTION_IS_SETTABLE(d->cap);
    switch (d->constraint_type) {
      case SANE_CONSTRAINT_RANGE:
        o.constraint = "RANGE";
        o.allowed = {numberText(*d, d->constraint.range->min), numberText(*d, d->constraint.range->max),
                     numberText(*d, d->constraint.range->quant)};
        break;
      case SANE_CONSTRAINT_WORD_LIST:
        o.constraint = "WORD_LIST";
        for (int k = 1; k <= d->constraint.word_list[0]; ++k) o.allowed << numberText(*d, d->constraint.word_list[k]);
        break;
      case SANE_CONSTRAINT_STRING_LIST:
        o.constraint = "STRING_LIST";
        for (int k = 0; d->constraint.string_list[k]; ++k) o.allowed << d->constraint.string_list[k];
        break;
      default:
        o.constraint = "NONE";
    }
    if (o.active && d->size > 0 && d->type != SANE_TYPE_BUTTON && d->type != SANE_TYPE_GROUP) {
      std::vector<SANE_Word> buffer(d->size / sizeof(SANE_Word) + 2, 0);
      if (sane_control_option(handleOf(handle_), i, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) == SANE_STATUS_GOOD) {
        if (d->type == SANE_TYPE_STRING) {
          o.value = QString::fromUtf8(reinterpret_cast<const char*>(buffer.data()),
                                      int(strnlen(reinterpret_cast<const char*>(buffer.data()), d->size)));
        } else {
          QStringList words;
          for (size_t k = 0; k < d->size / sizeof(SANE_Word); ++k) words << numberText(*d, buffer[k]);
          o.value = words.join(", ");
        }
      }
    }
    options.push_back(o);
  }
  return options;
}

bool SaneDevice::setNumber(const char* name, double value, int dpi) {
  const int index = find(name);
  if (index < 0) return false;
  const SANE_Option_Descriptor& d = *sane_get_option_descriptor(handleOf(handle_), index);
  if ((d.type != SANE_TYPE_INT && d.type != SANE_TYPE_FIXED) || !SANE_OPTION_IS_SETTABLE(d.cap)) return false;
  if (d.unit == SANE_UNIT_PIXEL && dpi > 0 && (std::strncmp(name, "tl-", 3) == 0 || std::strncmp(name, "br-", 3) == 0))
    value = value / 25.4 * dpi;
  SANE_Word word = toWord(d, value);
  if (d.constraint_type == SANE_CONSTRAINT_RANGE) {
    const SANE_Range& r = *d.constraint.range;
    word = std::clamp(word, r.min, r.max);
    if (r.quant > 0) word = r.min + SANE_Word(std::lround(double(word - r.min) / r.quant)) * r.quant;
    word = std::min(word, r.max);
  } else if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list[0] > 0) {
    const SANE_Word* list = d.constraint.word_list;
    SANE_Word best = list[1];
    for (int k = 1; k <= list[0]; ++k)
      if (std::abs(double(list[k]) - word) < std::abs(double(best) - word)) best = list[k];
    word = best;
  }
  SANE_Int info = 0;
  return sane_control_option(handleOf(handle_), index, SANE_ACTION_SET_VALUE, &word, &info) == SANE_STATUS_GOOD;
}

void SaneDevice::setText(int index, const QString& text) {
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handleOf(handle_), index);
  if (!d) throw SaneError("Opción inexistente");
  SANE_Int info = 0;
  if (d->type == SANE_TYPE_STRING) {
    std::vector<char> value(std::max<size_t>(d->size, text.toUtf8().size() + 1), 0);
    std::memcpy(value.data(), text.toUtf8().constData(), text.toUtf8().size());
    return check(sane_control_option(handleOf(handle_), index, SANE_ACTION_SET_VALUE, value.data(), &info), d->title);
  }
  if (d->type == SANE_TYPE_BUTTON)
    return check(sane_control_option(handleOf(handle_), index, SANE_ACTION_SET_VALUE, nullptr, &info), d->title);
  bool ok = true;
  const double number = d->type == SANE_TYPE_BOOL ? (text.compare("TRUE", Qt::CaseInsensitive) == 0 ? 1 : 0) : text.toDouble(&ok);
  if (!ok || d->type == SANE_TYPE_GROUP) throw SaneError((QString(d->title) + ": valor no válido").toStdString());
  std::vector<SANE_Word> words(std::max<size_t>(1, d->size / sizeof(SANE_Word)), toWord(*d, number));
  check(sane_control_option(handleOf(handle_), index, SANE_ACTION_SET_VALUE, words.data(), &info), d->title);
}

QStringList SaneDevice::choicesOf(const char* name) const {
  const int index = find(name);
  if (index < 0) return {};
  const SANE_Option_Descriptor& d = *sane_get_option_descriptor(handleOf(handle_), index);
  QStringList items;
  if (d.constraint_type == SANE_CONSTRAINT_STRING_LIST)
    for (int k = 0; d.constraint.string_list[k]; ++k) items << d.constraint.string_list[k];
  return items;
}

bool SaneDevice::choose(const char* name, const QStringList& choices) {
  const QStringList items = choicesOf(name);
  for (const QString& choice : choices)
    for (const QString& item : items)
      if (item.contains(choice, Qt::CaseInsensitive) && SANE_OPTION_IS_SETTABLE(sane_get_option_descriptor(handleOf(handle_), find(name))->cap)) {
        setText(find(name), item);
        return true;
      }
  return false;
}

PixPtr SaneDevice::acquirePage() {
  SANE_Handle handle = handleOf(handle_);
  std::vector<Frame> frames;
  for (;;) {
    const SANE_Status started = sane_start(handle);
    if (started == SANE_STATUS_NO_DOCS || started == SANE_STATUS_CANCELLED) return nullptr;
    check(started, "Escáner");
    Frame frame;
    check(sane_get_parameters(handle, &frame.parameters), "Escáner");
    if (frame.parameters.bytes_per_line <= 0 || frame.parameters.pixels_per_line <= 0) {
      sane_cancel(handle);
      throw SaneError("El escáner no entregó una página");
    }
    if (frame.parameters.lines > 0) frame.bytes.reserve(size_t(frame.parameters.lines) * frame.parameters.bytes_per_line);
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
      SANE_Int length = 0;
      const SANE_Status status = sane_read(handle, buffer.data(), SANE_Int(buffer.size()), &length);
      if (status == SANE_STATUS_EOF) break;
      if (status == SANE_STATUS_CANCELLED) {
        sane_cancel(handle);
        return nullptr;
      }
      if (status != SANE_STATUS_GOOD) {
        sane_cancel(handle);
        check(status, "Escáner");
      }
      frame.bytes.insert(frame.bytes.end(), buffer.begin(), buffer.begin() + length);
    }
    frame.bytes.resize(size_t(frame.lines()) * frame.parameters.bytes_per_line);
    const bool last = frame.parameters.last_frame;
    frames.push_back(std::move(frame));
    if (last) break;
  }
  sane_cancel(handle);
  const Frame& first = frames.front();
  if (first.lines() == 0) return nullptr;
  PixPtr page = first.parameters.format == SANE_FRAME_GRAY ? grayPage(first) : colourPage(frames);
  if (page) {
    SaneOption resolution;
    for (const SaneOption& o : options())
      if (o.name == SANE_NAME_SCAN_RESOLUTION) resolution = o;
    const int dpi = int(std::lround(resolution.value.section(',', 0, 0).toDouble()));
    if (dpi > 0) pixSetResolution(page.get(), dpi, dpi);
  }
  return page;
}

}  // namespace orq::imaging
