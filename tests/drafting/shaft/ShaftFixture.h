#pragma once
// What the shaft and roughness tests share: a running application with one drawing, the real
// shared services (KvDLL, loaded by path as the host loads them), prompt answers in a queue,
// a script for the dialogs and message boxes, and the drawing's entities as numbers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/forms/Driver.h"

namespace KvCADLib02::testing {

using kv::cad::InputAnswer;
using kv::cad::Point3;

// An entity as numbers: line x1 y1 x2 y2; arc cx cy r start end; circle cx cy r; polyline
// x y bulge per vertex; text x y height rotation widthFactor (and its string).
struct Shape {
  std::string kind;
  std::string layer;
  std::vector<double> v;
  std::string text;
};
Shape ShapeOf(const kv::cad::Entity& e);
std::vector<Shape> ShapesOf(const kv::cad::Block& blk);
std::string Describe(const Shape& s);

// In order, kinds, layers, texts and every number within tol.
::testing::AssertionResult SameShapes(const std::vector<Shape>& want, const std::vector<Shape>& got,
                                      double tol = 1e-6);
// In any order, a line's two ends either way round; for edits whose order is not the point.
::testing::AssertionResult SameDrawing(const std::vector<Shape>& want,
                                       const std::vector<Shape>& got, double tol = 1e-6);
// The shapes turned a quarter turn counter-clockwise about the origin (lines, arcs, circles).
std::vector<Shape> QuarterTurn(const std::vector<Shape>& shapes);

inline Shape L(double x1, double y1, double x2, double y2, std::string layer) {
  return {"line", std::move(layer), {x1, y1, x2, y2}, {}};
}

// Prompt answers.
InputAnswer Pt(double x, double y);
InputAnswer Pick(double x, double y);  // the model finds the entity under the point
InputAnswer PickOf(const kv::cad::EntityPtr& e, double x, double y);
InputAnswer Str(const std::string& s);
InputAnswer Real(double v);
InputAnswer Esc();
InputAnswer Enter();

class ShaftTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

 public:
  kv::cad::Document& Doc() { return *doc; }
  kv::cad::Block& Model() { return *doc->ModelSpace(); }
  // Runs "Shaft.X" or "Rough.X" through the class's method table: the queued answers go to
  // the prompts, the script to dialogs and message boxes. Fails the test on a script error or
  // on answers or script lines left over.
  void Run(const std::string& classAndMethod, std::vector<InputAnswer> answers,
           const std::string& script = "");
  // A line of the fixture drawing on a layer (made when missing).
  std::shared_ptr<kv::cad::Line> AddLine(Point3 a, Point3 b, const std::string& layer = "OBJ");
  std::vector<Shape> Drawn() const { return ShapesOf(*doc->ModelSpace()); }
  // Message boxes shown, as "[title] text".
  std::vector<std::string> Messages() const;
  // The prompts asked, in order.
  std::vector<std::string> Prompts() const;
  // From the next time the drawing notices a change of an entity, the n-th one fails as a
  // host error would (0: the first).
  void FailModification(int n);
  void FailErase(int n);

  std::shared_ptr<kv::cad::Application> app;
  std::shared_ptr<kv::cad::Document> doc;
  std::shared_ptr<kv::cad::QueueInputDriver> input;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running;
  kv::forms::MemoryTranscript transcript;
};

}  // namespace KvCADLib02::testing
