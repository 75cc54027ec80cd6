// TForm2 of the FS2002 setup tool: the airport selection dialog that both
// facility data commands show modally. Every show starts with nothing checked;
// OK hands the checks to the command, Cancel and the close box leave them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "facility_data.h"
#include "forms.h"
#include "texts.h"

namespace km4::fs2002 {

extern const forms::FormDescription kForm2Description;

class TForm2 : public AirportDialog {
 public:
  TForm2(forms::Application& application, Language language);

  forms::Form& form() { return *form_; }

  // Shows the dialog with verb in its prompt; on OK the checks go into selection.
  int ShowModal(std::string_view verb, AirportSelection& selection) override;

  void FormOnShow();
  void Check_AllClick();
  void Check_AirportClick();
  void Button_OKClick();
  void Button_CancelClick();

 private:
  forms::Application& application_;
  Language language_;
  forms::Events events_;
  std::unique_ptr<forms::Form> form_;
  // Set while the list click rule changes Check_All, so that change does not
  // check or uncheck every item.
  bool allBoxGuard_ = false;
  std::string verb_;
  AirportSelection* selection_ = nullptr;
};

}  // namespace km4::fs2002
