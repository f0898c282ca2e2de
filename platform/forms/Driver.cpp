#include "platform/forms/Driver.h"

#include "platform/forms/Form.h"

namespace kv::forms {

bool Driver::Ready(Form& form) {
  form.ResumeActive();
  return form.IsShowing();
}

std::string MemoryTranscript::Text() const {
  std::string out;
  for (const auto& [kind, text] : lines_) out += kind + ": " + text + "\n";
  return out;
}

DriverScope::DriverScope(Driver& driver, Transcript* transcript)
    : previousDriver_(InstalledDriver()), previousTranscript_(InstalledTranscript()) {
  InstallDriver(&driver);
  if (transcript) InstallTranscript(transcript);
}

DriverScope::~DriverScope() {
  InstallDriver(previousDriver_);
  InstallTranscript(previousTranscript_);
}

}  // namespace kv::forms
