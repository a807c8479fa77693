/*
 * Plays a movie in a window of its own class, with an optional bar holding a play button and a
 * slider. MciWndProc finds the window's Player and hands messages to it; Player joins the movie
 * reader, the decoded picture and a Playback, which turns clock readings into frame numbers. Play,
 * Stop and slider moves change the Playback and then call Tick. Tick shows the frame due now and
 * sets a timer for the next, whose message leads back to Tick until playing ends. Painting decodes
 * nothing and uses the picture Tick left.
 */
#include "platform/media/mciwnd.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/controls/control.h"
#include "platform/gdi/gdi.h"
#include "platform/media/avi_reader.h"
#include "platform/system/clock.h"
#include "platform/user/geometry.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"

namespace {

constexpr char kClassName[] = "MCIWndClass";
constexpr UINT_PTR kFrameTimer = 1;
// Size of a player without a movie: the play bar alone.
constexpr int kEmptyWidth = 180;

std::int64_t NowMicros() { return plat::ReadClock().sinceBootMicros; }

// Playback of one movie: which frame shows at which time. A movie of rate /
// scale frames per second at speed / 1000 of normal speed shows frame
// base + elapsed x rate x speed / (scale x 10^9) after elapsed microseconds.
class Playback {
 public:
  // Needs at least one frame and a scale and rate above 0, since the arithmetic below divides by
  // them and clamps to frames_ - 1.
  Playback(int frames, std::uint32_t scale, std::uint32_t rate)
      : frames_(frames), scale_(scale), rate_(rate) {}

  int Frames() const { return frames_; }
  // May end the playing when the movie has run out, so ask for the position before asking Playing.
  int Position(std::int64_t now) {
    if (playing_) Follow(now);
    return position_;
  }
  bool Playing() const { return playing_; }
  bool Paused() const { return paused_; }

  // Does nothing while playing, as a new start would give the current frame its full time again.
  // From the last frame it starts over at 0, unless repeating, where the wrap in Follow does that.
  void Play(std::int64_t now) {
    if (playing_) return;
    if (position_ == frames_ - 1 && !repeat_) position_ = 0;
    StartAt(now);
    playing_ = true;
    paused_ = false;
  }
  // Position comes first because it counts the time up to now only while playing_ is still true.
  void Stop(std::int64_t now, bool pause) {
    Position(now);
    playing_ = false;
    paused_ = pause;
  }
  void Seek(std::int64_t now, int frame) {
    position_ = std::clamp(frame, 0, frames_ - 1);
    StartAt(now);
  }
  // The frames passed are settled under the old rule first. Frame count 25 in a repeating movie of
  // 10 shows frame 5; with repeat simply switched off, 25 would lie past the end and stop it on 9.
  void SetRepeat(std::int64_t now, bool repeat) {
    Position(now);
    repeat_ = repeat;
    StartAt(now);
  }
  // Starts counting anew for the same reason: after 1 second at 10 frames a second, doubling the
  // speed alone would jump from frame 10 to 20.
  void SetSpeed(std::int64_t now, int speed) {
    Position(now);
    speed_ = speed;
    StartAt(now);
  }
  // Milliseconds from now until the next frame is due, on the millisecond
  // clock that timers keep (at least 1; a timer a little early finds the
  // same frame and waits again).
  UINT NextFrameDelay(std::int64_t now) const {
    // At 30 frames a second and normal speed, Multiplier is 30000 and the divisor 10^9. From 0 the
    // next frame is due at 33333.3, rounded up to 33334 microseconds, and the delay is 33 ms. A
    // timer at 33000 finds the old frame and gets the least wait, 1.
    const __int128 perFrame = FrameDivisor();
    const __int128 elapsedFrames = __int128(now - start_) * Multiplier() / perFrame;
    // First microsecond at which elapsedFrames + 1 frames have passed.
    const __int128 due =
        start_ + ((elapsedFrames + 1) * perFrame + Multiplier() - 1) / Multiplier();
    // Both times are cut to milliseconds before subtracting, to match the timers' clock. The upper
    // bound keeps the value within UINT; a longer wait is made of several timers.
    return UINT(std::clamp<__int128>(due / 1000 - now / 1000, 1, 1'000'000));
  }

 private:
  // 128 bits, because a 32-bit rate times speed times elapsed microseconds can pass 64 bits.
  __int128 Multiplier() const { return __int128(rate_) * speed_; }
  __int128 FrameDivisor() const { return __int128(scale_) * 1'000'000'000; }
  void StartAt(std::int64_t now) {
    base_ = position_;
    start_ = now;
  }
  // Moves the position on by the frames due since the start; at the end
  // either starts again or stops on the last frame.
  void Follow(std::int64_t now) {
    const __int128 elapsed = std::max<std::int64_t>(now - start_, 0);
    const __int128 frame = base_ + elapsed * Multiplier() / FrameDivisor();
    if (frame < frames_) {
      position_ = int(frame);
    } else if (repeat_) {
      // base_ and start_ stay as they are, so rounding does not add up over the rounds.
      position_ = int(frame % frames_);
    } else {
      position_ = frames_ - 1;
      playing_ = false;
    }
  }

  int frames_;
  std::uint32_t scale_;
  std::uint32_t rate_;
  int speed_ = 1000;
  bool repeat_ = false;
  bool playing_ = false;
  bool paused_ = false;
  int position_ = 0;
  int base_ = 0;
  std::int64_t start_ = 0;
};

// The parts of the play bar in client coordinates.
struct BarLayout {
  RECT bar, button, track;

  explicit BarLayout(HWND h) {
    RECT c;
    GetClientRect(h, &c);
    bar = {0, std::max(c.bottom - plat::kPlayBarHeight, 0), c.right, c.bottom};
    button = {2, bar.top + 2, 2 + plat::kPlayBarHeight - 4, bar.bottom - 2};
    track = {button.right + 8, bar.top + 4, std::max(c.right - 8, button.right + 9),
             bar.bottom - 4};
  }
  static constexpr int kThumbWidth = 10;
  // Pixels the thumb's left edge can move; at least 1, as FrameAt divides by it.
  int Travel() const { return std::max<int>(track.right - track.left - kThumbWidth, 1); }
  // Track pixels times frames passes int for long movies in wide players.
  RECT Thumb(int position, int frames) const {
    const int x = track.left +
                  (frames > 1 ? int(std::int64_t(Travel()) * position / (frames - 1)) : 0);
    return {x, track.top, x + kThumbWidth, track.bottom};
  }
  int FrameAt(int x, int frames) const {
    // Puts the thumb's middle under the mouse and rounds to the nearest frame. With Travel 200 and
    // 101 frames, 100 pixels along gives (100 x 100 + 100) / 200 = 50, and Thumb puts frame 50 at
    // 100 again.
    const std::int64_t along = std::clamp<int>(x - track.left - kThumbWidth / 2, 0, Travel());
    return frames > 1 ? int((along * (frames - 1) + Travel() / 2) / Travel()) : 0;
  }
};

bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// movie_ and playback_ are set and dropped together; frame_ holds the picture of frame shown_.
class Player {
 public:
  Player(HWND h, DWORD flags) : h_(h), flags_(flags) {}

  LONG Open(LPCSTR path) {
    Close();
    if (!path || path == reinterpret_cast<LPCSTR>(-1)) return MCIERR_FILE_NOT_FOUND;
    std::unique_ptr<plat::AviReader> movie = plat::AviReader::OpenFile(path);
    if (!movie) return access(path, F_OK) == 0 ? MCIERR_INVALID_FILE : MCIERR_FILE_NOT_FOUND;
    // Proves that the movie can be decoded before it is taken over, and fills frame_ to match the
    // shown_ = 0 below.
    if (!movie->ReadFramePixels(0, frame_)) return MCIERR_INVALID_FILE;
    playback_ = std::make_unique<Playback>(movie->FrameCount(), movie->Scale(), movie->Rate());
    playback_->SetSpeed(NowMicros(), speed_);
    playback_->SetRepeat(NowMicros(), repeat_);
    movie_ = std::move(movie);
    shown_ = 0;
    // The state must be complete here: this can notify the parent, which may send messages back at
    // once.
    FitToMovie();
    InvalidateRect(h_, nullptr, TRUE);
    return 0;
  }

  void Close() {
    KillTimer(h_, kFrameTimer);
    if (!movie_) return;
    movie_.reset();
    playback_.reset();
    frame_.clear();
    frame_.shrink_to_fit();
    shown_ = -1;
    InvalidateRect(h_, nullptr, TRUE);
  }

  LONG Play() {
    if (!movie_) return MCIERR_DEVICE_NOT_READY;
    playback_->Play(NowMicros());
    Tick();
    return 0;
  }

  LONG Stop(bool pause) {
    if (!movie_) return MCIERR_DEVICE_NOT_READY;
    playback_->Stop(NowMicros(), pause);
    Tick();
    return 0;
  }

  LONG SetSpeed(LPARAM speed) {
    // 1000 is normal speed, so the limit is 100 times that; 0 would make Multiplier, a divisor, 0.
    if (speed <= 0 || speed > 100'000) return MCIERR_OUTOFRANGE;
    speed_ = int(speed);
    if (playback_) playback_->SetSpeed(NowMicros(), speed_);
    Tick();
    return 0;
  }

  void SetRepeat(bool repeat) {
    repeat_ = repeat;
    if (playback_) playback_->SetRepeat(NowMicros(), repeat);
  }

  // Catches up first, as a timer message may be late. The answer is the frame on show, so one that
  // could not be read is not reported.
  LONG Position() {
    Tick();
    return movie_ ? shown_ : 0;
  }
  LONG Length() const { return movie_ ? movie_->FrameCount() : 0; }
  LONG Mode() const {
    if (!movie_) return MCI_MODE_NOT_READY;
    if (playback_->Playing()) return MCI_MODE_PLAY;
    return playback_->Paused() ? MCI_MODE_PAUSE : MCI_MODE_STOP;
  }

  // Shows the frame due now and sets the timer for the next one.
  void Tick() {
    if (!movie_) return;
    // One reading serves both calls, so the delay fits the frame shown. Position must precede
    // Playing, as it may stop at the end.
    const std::int64_t now = NowMicros();
    Show(playback_->Position(now));
    if (playback_->Playing())
      SetTimer(h_, kFrameTimer, playback_->NextFrameDelay(now), nullptr);
    else
      KillTimer(h_, kFrameTimer);
  }

  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h_, &ps);
    RECT c;
    GetClientRect(h_, &c);
    const bool bar = !(flags_ & MCIWNDF_NOPLAYBAR);
    RECT picture = c;
    if (bar) picture.bottom = BarLayout(h_).bar.top;
    if (movie_ && !frame_.empty()) DrawFrame(dc, picture);
    if (bar) DrawBar(dc);
    EndPaint(h_, &ps);
  }

  void MouseDown(int x, int y) {
    if (!movie_ || (flags_ & MCIWNDF_NOPLAYBAR)) return;
    const BarLayout layout(h_);
    if (Inside(layout.button, x, y)) {
      if (playback_->Playing())
        Stop(true);
      else
        Play();
    } else if (Inside(layout.bar, x, y) && x >= layout.track.left - 4) {
      // The capture keeps mouse moves coming when the pointer leaves the window during a drag.
      dragging_ = true;
      SetCapture(h_);
      SeekTo(x);
    }
  }
  void MouseMove(int x) {
    if (dragging_) SeekTo(x);
  }
  void MouseUp() {
    if (dragging_) ReleaseCapture();
    dragging_ = false;
  }
  void CaptureLost() { dragging_ = false; }

  // Tells the parent the player's size, once a movie is open.
  void NotifySize() const {
    if (movie_ && (flags_ & MCIWNDF_NOTIFYSIZE))
      if (HWND parent = GetParent(h_))
        SendMessage(parent, MCIWNDM_NOTIFYSIZE, WPARAM(h_), 0);
  }

 private:
  void SeekTo(int x) {
    playback_->Seek(NowMicros(), BarLayout(h_).FrameAt(x, movie_->FrameCount()));
    Tick();
  }

  // Reads frame k when another one is shown; a frame that fails to read
  // leaves the previous picture.
  void Show(int k) {
    if (k == shown_) return;
    if (movie_->ReadFramePixels(k, frame_)) shown_ = k;
    InvalidateRect(h_, nullptr, FALSE);
  }

  // Sizes the window so that its client holds the movie and the play bar.
  void FitToMovie() {
    RECT client;
    GetClientRect(h_, &client);
    // No resize follows, hence no WM_SIZE, so the parent is told from here; the same holds for a
    // window that already fits.
    if (flags_ & MCIWNDF_NOAUTOSIZEWINDOW) {
      NotifySize();
      return;
    }
    const plat::avi::DibFormat& f = movie_->Format();
    const int barHeight = (flags_ & MCIWNDF_NOPLAYBAR) ? 0 : plat::kPlayBarHeight;
    RECT want{0, 0, f.width, f.height + barHeight};
    if (want.right == client.right && want.bottom == client.bottom) {
      NotifySize();
      return;
    }
    AdjustWindowRectEx(&want, DWORD(GetWindowLong(h_, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLong(h_, GWL_EXSTYLE)));
    SetWindowPos(h_, nullptr, 0, 0, want.right - want.left, want.bottom - want.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);  // WM_SIZE notifies
  }

  void DrawFrame(HDC dc, const RECT& picture) const {
    const plat::avi::DibFormat& f = movie_->Format();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = f.width;
    info.bmiHeader.biHeight = -f.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, picture.left, picture.top, picture.right - picture.left,
                  picture.bottom - picture.top, 0, 0, f.width, f.height, frame_.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
  }

  void DrawBar(HDC dc) const {
    const BarLayout layout(h_);
    FillRect(dc, &layout.bar, GetSysColorBrush(COLOR_BTNFACE));
    DrawRaised(dc, layout.button);
    DrawButtonGlyph(dc, layout.button);
    const int mid = (layout.track.top + layout.track.bottom) / 2;
    const RECT groove{layout.track.left, mid - 2, layout.track.right, mid + 2};
    DrawSunken(dc, groove);
    if (movie_) DrawRaised(dc, layout.Thumb(shown_, movie_->FrameCount()));
  }

  // The play triangle, or the two pause bars while playing.
  void DrawButtonGlyph(HDC dc, const RECT& b) const {
    HBRUSH ink = GetSysColorBrush(movie_ ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    if (playback_ && playback_->Playing()) {
      const RECT left{cx - 4, cy - 5, cx - 1, cy + 5}, right{cx + 1, cy - 5, cx + 4, cy + 5};
      FillRect(dc, &left, ink);
      FillRect(dc, &right, ink);
      return;
    }
    const POINT triangle[] = {{cx - 3, cy - 6}, {cx + 4, cy}, {cx - 3, cy + 6}};
    HGDIOBJ oldBrush = SelectObject(dc, ink);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, triangle, 3);
    // The DC gets its own objects back; the ink is a system brush and is not deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
  }

  static void DrawEdges(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    const RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
    const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom},
        right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, GetSysColorBrush(topLeft));
    FillRect(dc, &left, GetSysColorBrush(topLeft));
    // Drawn after the top and left edges, so these two own the shared corners.
    FillRect(dc, &bottom, GetSysColorBrush(bottomRight));
    FillRect(dc, &right, GetSysColorBrush(bottomRight));
  }
  static void DrawRaised(HDC dc, const RECT& r) {
    DrawEdges(dc, r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
  }
  static void DrawSunken(HDC dc, const RECT& r) {
    DrawEdges(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  }

  HWND h_;
  DWORD flags_;
  // Speed and repeat are kept across movies: Open applies both to the new Playback.
  int speed_ = 1000;
  bool repeat_ = false;
  std::unique_ptr<plat::AviReader> movie_;
  std::unique_ptr<Playback> playback_;
  std::vector<std::uint32_t> frame_;  // the shown frame, 0x00RRGGBB, top row first
  int shown_ = -1;
  bool dragging_ = false;
};

// Shared, so that a message being handled keeps its player alive when the
// parent destroys the window from a notification (MCIWNDM_NOTIFYSIZE).
plat::ctl::PerWindow<std::shared_ptr<Player>>& Players() {
  static plat::ctl::PerWindow<std::shared_ptr<Player>> players;
  return players;
}

std::shared_ptr<Player> PlayerOf(HWND h) {
  std::shared_ptr<Player>* p = Players().Find(h);
  return p ? *p : nullptr;
}

LRESULT MciWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
    // Points at flags in MCIWndCreate, which stays valid during CreateWindowEx and is copied here.
    const DWORD flags = cs->lpCreateParams ? *static_cast<const DWORD*>(cs->lpCreateParams) : 0;
    Players()[h] = std::make_shared<Player>(h, flags);
    return DefWindowProc(h, msg, wp, lp);
  }
  if (msg == WM_NCDESTROY) {
    Players().Drop(h);
    return DefWindowProc(h, msg, wp, lp);
  }
  // This copy keeps the Player alive to the end of the call, even if a notification destroys the
  // window and Drop runs.
  const std::shared_ptr<Player> p = PlayerOf(h);
  if (!p) return DefWindowProc(h, msg, wp, lp);
  switch (msg) {
    case MCIWNDM_OPEN: return p->Open(reinterpret_cast<LPCSTR>(lp));
    case MCI_PLAY: return p->Play();
    case MCI_PAUSE: return p->Stop(true);
    case MCI_STOP: return p->Stop(false);
    case MCI_CLOSE: p->Close(); return 0;
    case MCIWNDM_SETSPEED: return p->SetSpeed(lp);
    case MCIWNDM_SETREPEAT: p->SetRepeat(lp != 0); return 0;
    case MCIWNDM_GETPOSITION: return p->Position();
    case MCIWNDM_GETLENGTH: return p->Length();
    case MCIWNDM_GETMODE: return p->Mode();
    case WM_TIMER:
      if (wp == kFrameTimer) p->Tick();
      return 0;
    case WM_PAINT: p->Paint(); return 0;
    case WM_SIZE:
      InvalidateRect(h, nullptr, TRUE);
      p->NotifySize();
      return 0;
    case WM_LBUTTONDOWN: p->MouseDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
    case WM_MOUSEMOVE: p->MouseMove(GET_X_LPARAM(lp)); return 0;
    case WM_LBUTTONUP: p->MouseUp(); return 0;
    case WM_CAPTURECHANGED: p->CaptureLost(); return 0;
    // Close kills the timer while the window still exists; WM_NCDESTROY drops the Player
    // afterwards.
    case WM_DESTROY: p->Close(); return 0;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

void RegisterPlayerClass() {
  static const bool registered = [] {
    WNDCLASS c{};
    c.lpfnWndProc = &MciWndProc;
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.hbrBackground = reinterpret_cast<HBRUSH>(UINT_PTR(COLOR_BTNFACE + 1));
    c.lpszClassName = kClassName;
    return RegisterClass(&c) != FALSE;
  }();
  (void)registered;
}

}  // namespace

HWND MCIWndCreate(HWND parent, HINSTANCE instance, DWORD style, LPCSTR file) {
  RegisterPlayerClass();
  // The low word holds the player's flags, the high word window styles; a high word of 0 means
  // default styles.
  DWORD flags = style & 0xFFFF;
  DWORD windowStyle = style & 0xFFFF0000;
  if (!windowStyle) windowStyle = (parent ? WS_CHILD : WS_OVERLAPPEDWINDOW) | WS_VISIBLE;
  RECT r{0, 0, kEmptyWidth, (flags & MCIWNDF_NOPLAYBAR) ? 0 : plat::kPlayBarHeight};
  AdjustWindowRectEx(&r, windowStyle, FALSE, 0);
  HWND h = CreateWindowEx(0, kClassName, "", windowStyle, 0, 0, r.right - r.left,
                          r.bottom - r.top, parent, nullptr, instance, &flags);
  // A file that fails to open still leaves an empty player, whose handle is returned.
  if (h && file) MCIWndOpen(h, file, 0);
  return h;
}
