#pragma once
// User input. Every request goes to the installed InputDriver; its answer says how the request
// ended. Two ways to call:
//  - the host-like members (GetPoint, GetEntity, ...) return the value and raise InputEnded
//    (an Error, number 440 ... see below) for every other ending, with the keyword set;
//  - Request() returns the raw InputAnswer, and LastAnswer() keeps the answer of the last
//    request of either kind, so callers can classify every ending exactly.
// Error numbers of InputEnded: Esc 440 "用户取消了输入"; Enter / Space / right click 440
// "用户输入为空"; a keyword -2145320928 "用户输入的是关键字" (GetInput returns it); nothing
// picked 440 "未选中对象". ERRNO is set to 0 for a value, 52 for empty input, 7 when nothing was
// picked, 0 for a keyword. LASTPROMPT holds the last prompt text.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cad/Entity.h"

namespace kv::cad {

enum class InputKind {
  Point, Corner, Distance, Angle, Orientation, Real, Integer, String, Keyword, Entity,
  SubEntity, SelectOnScreen
};
enum class InputEnd { Value, Keyword, Enter, Space, Esc, RightClick, NothingPicked };
std::string_view InputKindName(InputKind k);
std::string_view InputEndName(InputEnd e);

// What is asked.
struct InputQuery {
  InputKind kind = InputKind::Point;
  std::string prompt;
  std::optional<Point3> base;  // rubber band / relative input base
  int bits = 0;                // InitializeUserInput bits for this request
  std::vector<std::string> keywords;
  bool allowSpaces = false;    // GetString(hasSpaces)
};

// How it ended. Value answers carry: point (Point, Corner, Distance/Angle given as a point,
// and the raw pick point of Entity / SubEntity); number (Distance, Angle, Orientation, Real,
// Integer); text (String, Keyword, and the keyword of a Keyword ending); entity (Entity: may be
// null, then the model hit-tests `point` with PICKBOX); entities or a window (SelectOnScreen:
// `entities`, or `point` and `corner` with `crossing`).
struct InputAnswer {
  InputEnd end = InputEnd::Value;
  Point3 point;
  bool hasPoint = false;
  double number = 0;
  bool hasNumber = false;
  std::string text;
  std::shared_ptr<Entity> entity;
  std::vector<std::shared_ptr<Entity>> entities;
  Point3 corner;
  bool window = false;
  bool crossing = false;
  bool previous = false;  // SelectOnScreen: the document's previous selection
  // Filled by the model for GetSubEntity: the innermost picked entity and its container path.
  std::vector<std::shared_ptr<Entity>> containers;

  static InputAnswer OfPoint(const Point3& p);
  static InputAnswer OfNumber(double v);
  static InputAnswer OfText(const std::string& s);
  static InputAnswer OfKeyword(const std::string& k);
  static InputAnswer OfEntity(std::shared_ptr<Entity> e, const Point3& pick);
  static InputAnswer OfPick(const Point3& pick);  // the model hit-tests
  static InputAnswer OfEntities(std::vector<std::shared_ptr<Entity>> list);
  static InputAnswer OfWindow(const Point3& a, const Point3& b, bool crossing);
  static InputAnswer OfPrevious();
  static InputAnswer Ending(InputEnd e);
};

class InputDriver {
 public:
  virtual ~InputDriver() = default;
  virtual InputAnswer Answer(const InputQuery& query, Document& doc) = 0;
  // A prompt line without a request (Utility::Prompt).
  virtual void Prompt(const std::string& text) { (void)text; }
};

// A queue of answers for tests. Running out raises 440 naming the prompt that was left
// unanswered. Records every query and prompt.
class QueueInputDriver : public InputDriver {
 public:
  QueueInputDriver() = default;
  explicit QueueInputDriver(std::vector<InputAnswer> answers);
  void Push(InputAnswer a) { answers_.push_back(std::move(a)); }
  size_t Remaining() const { return answers_.size(); }
  InputAnswer Answer(const InputQuery& query, Document& doc) override;
  void Prompt(const std::string& text) override { prompts.push_back(text); }
  std::vector<InputQuery> queries;
  std::vector<std::string> prompts;

 private:
  std::deque<InputAnswer> answers_;
};

class InputEnded : public kv::vb::Error {
 public:
  InputEnded(InputEnd end, int number, std::string text)
      : kv::vb::Error(number, std::move(text)), end_(end) {}
  InputEnd End() const { return end_; }

 private:
  InputEnd end_;
};

class Utility : public kv::vb::Object {
 public:
  explicit Utility(Document* doc) : doc_(doc) {}
  void SetInputDriver(std::shared_ptr<InputDriver> d) { driver_ = std::move(d); }
  const std::shared_ptr<InputDriver>& InputDriverInstalled() const { return driver_; }

  // Drawing units per screen pixel, for PICKBOX hit tests (default 1).
  double PixelSize() const { return pixelSize_; }
  void SetPixelSize(double s) { pixelSize_ = s; }

  // Bits and keywords for the next Get* request only (as the host does).
  void InitializeUserInput(int bits, const std::string& keywords = {});
  // The keyword of the last Keyword ending (the host's GetInput).
  std::string GetInput() const;

  Point3 GetPoint(const std::optional<Point3>& base = std::nullopt,
                  const std::string& prompt = {});
  Point3 GetCorner(const Point3& base, const std::string& prompt = {});
  double GetDistance(const std::optional<Point3>& base = std::nullopt,
                     const std::string& prompt = {});
  double GetAngle(const std::optional<Point3>& base = std::nullopt,
                  const std::string& prompt = {});
  double GetOrientation(const std::optional<Point3>& base = std::nullopt,
                        const std::string& prompt = {});
  double GetReal(const std::string& prompt = {});
  int32_t GetInteger(const std::string& prompt = {});
  // Without spaces a Space ends the input; Enter or Space with nothing typed give "".
  std::string GetString(bool hasSpaces, const std::string& prompt = {});
  std::string GetKeyword(const std::string& prompt = {});
  // The picked entity and the raw pick point (not snapped). Default prompt "选择对象:".
  void GetEntity(std::shared_ptr<Entity>& entity, Point3& pickPoint,
                 const std::string& prompt = {});
  // Picks into block references: the innermost entity, the pick point, the transform to world
  // and the containing references outermost last.
  void GetSubEntity(std::shared_ptr<Entity>& entity, Point3& pickPoint,
                    geom::Transform& toWorld,
                    std::vector<std::shared_ptr<Entity>>& containers,
                    const std::string& prompt = {});
  void Prompt(const std::string& text);

  double AngleFromXAxis(const Point3& p1, const Point3& p2) const;
  Point3 PolarPoint(const Point3& p, double angle, double distance) const;

  // Raw form: asks the driver, records LASTPROMPT, ERRNO and LastAnswer, never raises for an
  // ending (a missing driver raises 440). Entity picks are hit-tested here.
  InputAnswer Request(InputQuery query);
  const InputAnswer& LastAnswer() const { return last_; }

  // Entity under a pick point in model space (last drawn first), within PICKBOX × PixelSize.
  std::shared_ptr<Entity> HitTest(const Point3& p) const;

 private:
  InputAnswer Ask(InputKind kind, const std::string& prompt, const std::optional<Point3>& base,
                  bool allowSpaces = false);
  [[noreturn]] void RaiseEnding(const InputAnswer& a) const;
  Document* doc_;
  std::shared_ptr<InputDriver> driver_;
  double pixelSize_ = 1.0;
  int bits_ = 0;
  std::vector<std::string> keywords_;
  std::string lastKeyword_;
  InputAnswer last_;
};

}  // namespace kv::cad
