// The credential store over a real Secret Service: gnome-keyring, unlocked, on a private session bus
// (see with-keyring.sh).

#include "platform/gtk/secret_store.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(SecretStore, StoresLooksUpReplacesAndClears) {
  auto store = gtk::make_secret_store();
  ASSERT_FALSE(store->clear()) << "clearing a missing item counts as cleared";
  auto none = store->lookup();
  EXPECT_FALSE(none.error) << *none.error;
  EXPECT_FALSE(none.token);

  ASSERT_EQ(store->store("first\ttoken"), std::nullopt);
  EXPECT_EQ(store->lookup().token, "first\ttoken");
  ASSERT_EQ(store->store("second"), std::nullopt);
  EXPECT_EQ(store->lookup().token, "second");

  EXPECT_EQ(store->clear(), std::nullopt);
  EXPECT_FALSE(store->lookup().token);
  EXPECT_EQ(store->clear(), std::nullopt);
}

}  // namespace
}  // namespace vm
