// TForm3: the support dialog of both setup tools. It shows the add-on's folder as
// read at start; it changes nothing.
#pragma once

#include <memory>
#include <string>

#include "forms.h"

namespace km4 {

extern const forms::FormDescription kForm3Description;

class TForm3 {
 public:
  // addonPath: MainF's AddonPath (ANSI bytes), copied once.
  TForm3(forms::Application& application, Language language, const std::string& addonPath);

  int ShowModal() { return form_->ShowModal(); }
  forms::Form& form() { return *form_; }

  void Button_OKClick();

 private:
  forms::Events events_;
  std::unique_ptr<forms::Form> form_;
};

}  // namespace km4
