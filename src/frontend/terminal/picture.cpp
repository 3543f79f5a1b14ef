#include "frontend/terminal/picture.h"

#include <chafa.h>

#include <string_view>

#include "frontend/shownscreen.h"

extern char** environ;

namespace frontend {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

ChafaCanvasMode canvasModeFor(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::ansi16: return CHAFA_CANVAS_MODE_INDEXED_16;
    case ColourDepth::palette256: return CHAFA_CANVAS_MODE_INDEXED_240;
    case ColourDepth::trueColour: break;
  }
  return CHAFA_CANVAS_MODE_TRUECOLOR;
}

ChafaPixelMode pixelModeFor(PictureMode mode) {
  switch (mode) {
    case PictureMode::sixel: return CHAFA_PIXEL_MODE_SIXELS;
    case PictureMode::kitty: return CHAFA_PIXEL_MODE_KITTY;
    case PictureMode::iterm2: return CHAFA_PIXEL_MODE_ITERM2;
    case PictureMode::symbols: break;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

void appendCursorPosition(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// chafa's own drawing of the picture into a canvas of columns x rows cells.
std::string chafaPicture(const std::vector<uint8_t>& rgba, int columns, int rows, const TerminalGeometry& geometry,
                         PictureMode mode, ColourDepth depth) {
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  // An image carries its own colours: the text colour depth limits the mosaic only.
  chafa_canvas_config_set_canvas_mode(config, mode == PictureMode::symbols ? canvasModeFor(depth)
                                                                            : CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_pixel_mode(config, pixelModeFor(mode));
  chafa_canvas_config_set_geometry(config, columns, rows);
  if (geometry.cellWidth > 0 && geometry.cellHeight > 0)
    chafa_canvas_config_set_cell_geometry(config, geometry.cellWidth, geometry.cellHeight);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), platform::graphicsWidth,
                               platform::graphicsHeight, platform::graphicsWidth * 4);
  // The terminal's description is looked up once: it scans the whole environment, and a
  // held-down offset key asks for a new picture at the keyboard's repeat rate.
  // The terminal's name may not tell chafa what the terminal itself answered: the image
  // sequences chafa lacks for it come from its full fallback description.
  static ChafaTermInfo* const info = [] {
    ChafaTermDb* db = chafa_term_db_get_default();
    ChafaTermInfo* detected = chafa_term_db_detect(db, environ);
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
    chafa_term_info_supplement(detected, fallback);
    chafa_term_info_unref(fallback);
    return detected;
  }();
  GString* printed = chafa_canvas_print(canvas, info);
  std::string text(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  return text;
}

}  // namespace

bool insideMultiplexer(const char* term, const char* tmux) {
  std::string_view t = term ? term : "";
  return (tmux && *tmux) || startsWith(t, "screen") || startsWith(t, "tmux");
}

PictureMode pictureModeFor(const char* term, const char* termProgram, const char* kittyWindowId,
                           const char* tmux) {
  std::string_view t = term ? term : "";
  std::string_view program = termProgram ? termProgram : "";
  if (insideMultiplexer(term, tmux)) return PictureMode::symbols;
  if ((kittyWindowId && *kittyWindowId) || t == "xterm-kitty") return PictureMode::kitty;
  if (program == "iTerm.app" || program == "WezTerm") return PictureMode::iterm2;
  if (startsWith(t, "mlterm") || startsWith(t, "foot") || startsWith(t, "yaft")) return PictureMode::sixel;
  return PictureMode::symbols;
}

std::string renderPicture(const platform::Video& video, const TerminalGeometry& geometry, PictureMode mode,
                          ColourDepth depth) {
  // The VGA shows 320x200 on a 4:3 screen: the picture keeps that shape.
  constexpr int shownWidth = 320, shownHeight = 240;
  float cellRatio = geometry.cellWidth > 0 && geometry.cellHeight > 0
                        ? static_cast<float>(geometry.cellWidth) / static_cast<float>(geometry.cellHeight)
                        : 0.5f;
  // A sixel image that reaches the last row moves the cursor below it and scrolls the
  // screen: it stays a row short.
  int columns = geometry.columns, rows = geometry.rows - (mode == PictureMode::sixel ? 1 : 0);
  chafa_calc_canvas_geometry(shownWidth, shownHeight, &columns, &rows, cellRatio, TRUE, FALSE);
  if (columns < 1 || rows < 1) return {};

  std::vector<uint8_t> rgba = graphicsPixels(video, 4);
  int top = (geometry.rows - rows) / 2, left = (geometry.columns - columns) / 2;
  std::string out = "\x1b[0m\x1b[2J";
  if (mode == PictureMode::kitty) out += "\x1b_Ga=d\x1b\\";  // the previous picture goes
  if (mode != PictureMode::symbols) {
    std::string image = chafaPicture(rgba, columns, rows, geometry, mode, depth);
    if (!image.empty()) {
      appendCursorPosition(out, top, left);
      return out + image + "\x1b[0m";
    }
  }
  // The mosaic comes as rows ended by newlines; each row is placed on its own.
  std::string mosaic = chafaPicture(rgba, columns, rows, geometry, PictureMode::symbols, depth);
  size_t start = 0;
  for (int row = 0; row < rows && start < mosaic.size(); ++row) {
    size_t end = mosaic.find('\n', start);
    if (end == std::string::npos) end = mosaic.size();
    appendCursorPosition(out, top + row, left);
    out.append(mosaic, start, end - start);
    start = end + 1;
  }
  return out + "\x1b[0m";
}

}  // namespace frontend
