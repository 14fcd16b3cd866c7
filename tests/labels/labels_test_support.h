// A scratch home with the delivered tables, an address file of three
// records open in a main window, and the modal runner answering windows.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <functional>
#include <memory>

#include "../data/data_test_support.h"
#include "app/address_main.h"
#include "data/delivered_data.h"
#include "platform/modal.h"

namespace labelstest {

class WithAddresses : public ::testing::Test {
 protected:
  void SetUp() override {
    data::prepareHome();
    window_ = std::make_unique<app::TAddressMain>();
    window_->FormActivate();
    data::DataSet& t = window_->TableQVW();
    const char* rows[][6] = {{"Baker", "John", "1 Oak St", "Springfield", "IL", "62701"},
                             {"Chen", "Wei", "2 Elm St", "Salem", "OR", "97301"},
                             {"Dunn", "Amy", "3 Ash St", "Shelbyville", "IL", "62702"}};
    for (auto& r : rows) {
      t.insert();
      const char* f[] = {"LNAME", "FNAME", "STREET", "CITY", "STATE", "ZIP"};
      for (int i = 0; i < 6; ++i) t.setText(f[i], r[i]);
      t.post();
    }
    window_->ApplyFilter();
    t.first();
    window_->SetButtons();
    home_.prompts.clear();
  }
  void TearDown() override { platform::clearModalHandlers(); }

  data::DataSet& addresses() { return window_->TableQVW(); }

  qvtest::TestHome home_;
  std::unique_ptr<app::TAddressMain> window_;
};

// Answers every window of class `Form` for the life of the object.
template <class Form>
struct Answer {
  explicit Answer(std::function<int(Form&)> fill) {
    platform::setModalHandler(QLatin1String(Form::staticMetaObject.className()),
                              [fill](QDialog& d) { return fill(static_cast<Form&>(d)); });
  }
  ~Answer() { platform::setModalHandler(QLatin1String(Form::staticMetaObject.className()), nullptr); }
};

}  // namespace labelstest
