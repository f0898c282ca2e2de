#include <algorithm>

#include "platform/cad/Document.h"

namespace kv::cad {

using kv::vb::Error;

std::shared_ptr<Application> Application::Create(const std::string& path) {
  auto app = std::make_shared<Application>();
  app->path_ = path;
  return app;
}

std::string Application::Version() const { return "2008.0 (KvCAD)"; }

std::shared_ptr<Document> Application::ActiveDocument() const {
  if (!active_) throw Error(kv::vb::kErrObjectNotSet, "没有打开的图形");
  return active_;
}

void Application::SetActiveDocument(const std::shared_ptr<Document>& doc) {
  if (!doc) throw Error(kv::vb::kErrObjectNotSet, "图形对象未设置");
  if (std::find(docs_.begin(), docs_.end(), doc) == docs_.end()) docs_.push_back(doc);
  active_ = doc;
}

std::shared_ptr<Document> Application::NewDocument() {
  auto doc = Document::Create(this);
  docs_.push_back(doc);
  active_ = doc;
  return doc;
}

std::shared_ptr<Document> Application::Open(const std::string& path) {
  auto doc = Document::Create(this);
  doc->Load(path);  // a failed load leaves the open documents as they were
  docs_.push_back(doc);
  active_ = doc;
  return doc;
}

void Application::Close(const std::shared_ptr<Document>& doc) {
  docs_.erase(std::remove(docs_.begin(), docs_.end(), doc), docs_.end());
  if (active_ == doc) active_ = docs_.empty() ? nullptr : docs_.back();
}

void Application::ZoomExtents() { ActiveDocument()->ZoomExtents(); }
void Application::ZoomAll() { ActiveDocument()->ZoomExtents(); }

std::shared_ptr<LibPoint> Library::CreatePoint(double x, double y, double z) const {
  return std::make_shared<LibPoint>(x, y, z);
}
std::shared_ptr<LibPoints> Library::CreatePoints() const { return std::make_shared<LibPoints>(); }

void LibPoints::Add(double x, double y, double z, int i) {
  auto p = std::make_shared<LibPoint>(x, y, z);
  if (i < 0 || i >= Count()) points.push_back(p);
  else points.insert(points.begin() + i, p);
}

std::shared_ptr<LibPoint> LibPoints::Item(int i) const {
  if (i < 0 || i >= Count()) throw Error(kv::vb::kErrSubscript, "点序号超出范围: " + std::to_string(i));
  return points[static_cast<size_t>(i)];
}

}  // namespace kv::cad
