/*
 * Reads and writes the user's profile values through one shared QSettings object, which the
 * functions here reach by calling ProfileStore. Reads supply a default for a missing key, and
 * several also refuse or clamp values out of range before handing back a plain struct. The
 * window's place goes through two steps at exit: ScreenValuesAtExit works out what to keep, then
 * WriteScreenValues stores it, and StoredWindowRect reads it back at the next start. Groups opened
 * on the shared object must be closed again, since its current group affects every later key.
 */
#include "app/shell/profile_values.h"

#include <QSettings>
#include <algorithm>

#include "app/common/shell_texts.h"

namespace nilgo {

QSettings& ProfileStore() {
  // Created on first use and kept for the rest of the run, so references handed out earlier stay
  // valid.
  static QSettings* store = nullptr;
  if (!store) store = new QSettings(QString::fromUtf8(kCompanyKey), QStringLiteral("Nilgo"));
  return *store;
}

std::optional<QRect> StoredWindowRect() {
  QSettings& s = ProfileStore();
  const int left = s.value(QStringLiteral("Screen/left"), 0).toInt();
  const int top = s.value(QStringLiteral("Screen/top"), 0).toInt();
  const int right = s.value(QStringLiteral("Screen/right"), 850).toInt();
  const int bottom = s.value(QStringLiteral("Screen/bottom"), 650).toInt();
  if (left == 0 || top == 0 || right == 0 || bottom == 0) return std::nullopt;
  // An empty or inverted rectangle counts as none stored, so the caller never gets a window
  // without area.
  if (right <= left || bottom <= top) return std::nullopt;
  // The stored right and bottom lie one past the last pixel, while QRect's corner points are
  // inclusive: left 100 and right 850 give pixels 100 to 849, a width of 750.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

ScreenValues ScreenValuesAtExit(bool maximized, bool minimized, const QRect& frame,
                                const QSize& screen) {
  ScreenValues values;
  values.maximized = maximized;
  // The frame of a maximized or minimized window is not its normal place, so rect stays empty.
  if (maximized || minimized) return values;
  QRect rect = frame;
  // Moving keeps the size. On a screen 1920 wide a left edge at 1900 becomes 1820, while one at
  // 300 or at -50 stays as it is.
  rect.moveLeft(std::min(rect.left(), screen.width() - 100));
  rect.moveTop(std::min(rect.top(), screen.height() - 100));
  values.rect = rect;
  return values;
}

void WriteScreenValues(const ScreenValues& values) {
  QSettings& s = ProfileStore();
  s.setValue(QStringLiteral("Screen/maximized"), values.maximized ? 1 : 0);
  // Without a rectangle the four old values stay in the store, so the last normal place survives a
  // maximized exit.
  if (values.rect) {
    s.setValue(QStringLiteral("Screen/left"), values.rect->left());
    s.setValue(QStringLiteral("Screen/top"), values.rect->top());
    // Adds back the 1 that StoredWindowRect subtracts, so a rectangle survives the round trip
    // unchanged.
    s.setValue(QStringLiteral("Screen/right"), values.rect->right() + 1);
    s.setValue(QStringLiteral("Screen/bottom"), values.rect->bottom() + 1);
  }
}

GeneralValues ReadGeneralValues() {
  QSettings& s = ProfileStore();
  GeneralValues v;
  v.rawOptions = s.value(QStringLiteral("Options/RawOptions"), 0).toInt();
  v.jpegOptions = s.value(QStringLiteral("Options/JpegOptions"), 0).toInt();
  v.docType = s.value(QStringLiteral("General/DocType"), 0).toInt();
  v.menuStyle = s.value(QStringLiteral("General/MenuStyle"), 1).toInt();
  return v;
}

void WriteGeneralValues(const GeneralValues& v) {
  QSettings& s = ProfileStore();
  s.setValue(QStringLiteral("Options/JpegOptions"), v.jpegOptions);
  s.setValue(QStringLiteral("Options/RawOptions"), v.rawOptions);
  s.setValue(QStringLiteral("General/DocType"), v.docType);
  s.setValue(QStringLiteral("General/MenuStyle"), v.menuStyle);
  s.sync();
}

QByteArray ReadBarState() { return ProfileStore().value(QStringLiteral("Bars/State")).toByteArray(); }

void WriteBarState(const QByteArray& state) {
  ProfileStore().setValue(QStringLiteral("Bars/State"), state);
  ProfileStore().sync();
}

WeavingRates ReadWeavingRates() {
  QSettings& s = ProfileStore();
  WeavingRates rates;
  auto read = [&s](const char* key, double& value, bool zeroAllowed) {
    bool ok = false;
    const double stored = s.value(QStringLiteral("Weaving/") + QLatin1String(key)).toDouble(&ok);
    // A missing or non-numeric value leaves ok false and the default in place. A stored 0 is taken
    // for SecondsPerChange but refused for the other two rates.
    if (ok && (stored > 0 || (zeroAllowed && stored == 0))) value = stored;
  };
  read("KnotsPerDay", rates.knotsPerDay, false);
  read("SecondsPerChange", rates.secondsPerChange, true);
  read("HoursPerDay", rates.hoursPerDay, false);
  return rates;
}

void WriteWeavingRates(const WeavingRates& rates) {
  QSettings& s = ProfileStore();
  s.setValue(QStringLiteral("Weaving/KnotsPerDay"), rates.knotsPerDay);
  s.setValue(QStringLiteral("Weaving/SecondsPerChange"), rates.secondsPerChange);
  s.setValue(QStringLiteral("Weaving/HoursPerDay"), rates.hoursPerDay);
  s.sync();
}

TextRecord ReadTextToolSettings() {
  QSettings& s = ProfileStore();
  // Keys up to endGroup are relative to this group. Returning before endGroup would leave the
  // shared store prefixing other functions' keys with "TextTool/".
  s.beginGroup(QStringLiteral("TextTool"));
  TextRecord t;
  auto number = [&s](const char* name, int fallback) {
    return s.value(QString::fromLatin1(name), fallback).toInt();
  };
  TextFont& font = t.font;
  font.faceName = s.value(QStringLiteral("lfFaceName"), QString::fromStdString(font.faceName))
                      .toString()
                      .toStdString();
  font.charSet = number("lfCharSet", font.charSet);
  font.weight = number("lfWeight", font.weight);
  font.italic = number("lfItalic", 0) != 0;
  font.underline = number("lfUnderline", 0) != 0;
  t.textColor = s.value(QStringLiteral("fcolor"), t.textColor).toUInt();
  t.backgroundColor = s.value(QStringLiteral("bcolor"), t.backgroundColor).toUInt();
  t.backgroundOn = number("opaque", 1) != 0;
  // A hand-edited profile cannot push the sliders past their ends.
  t.backgroundOpacity = std::clamp(number("opacity", 0), 0, 100) / 100.0;
  // A stored 80 becomes 50 and a stored -5 becomes 0.
  t.cornerRounding = std::clamp(number("roundradius", t.cornerRounding), 0, 50);
  t.smoothing = number("antialias", 1) != 0;
  s.endGroup();
  return t;
}

}  // namespace nilgo
