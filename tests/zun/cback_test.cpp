// Callbacks and dependents: the delivery semantics (a table of callbacks that change the lists
// while they run), removal patterns, the cleanup when an owner or a consumer goes, dependents,
// the record's refusals and printed form.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "raised.h"
#include "roundtrip.h"
#include "zun/cback.h"
#include "zun/integer.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"
#include "zun/str.h"

// Checks how an Object delivers callbacks to the consumers and plain functions registered on it,
// how registrations are removed, and how the end of either side clears the other's records. Most
// tests register Probe consumers, fire a reason with notifyCallbacks and compare what onFire
// logged in the shared vector calls, which must be cleared before a measured firing. World ties
// one owner to named probes and turns a series of firings into one string. Watcher plays the same
// part for dependents by recording the arguments it is given.
extern Class class_Probe;

namespace {

// The log is shared by the probes and kept in call order, so one comparison shows both who was
// called and when. It outlives each test.
std::vector<std::string> calls;

// A consumer whose member callback logs "name:reason" and then runs its action.
struct Probe : Object {
  QOR_CLASS_MEMBERS(Probe)
  explicit Probe(std::string n = "") : name(std::move(n)) {}
  // Logs before running the action, because the action may throw, remove this registration or
  // destroy the owner. cb is not touched once the action has returned.
  int onFire(Cback& cb) {
    calls.push_back(name + ":" + cb.reason().chars());
    // Calling an empty std::function would throw, so a probe without an action just logs.
    if (action) action(cb);
    return 0;
  }
  std::string name;
  std::function<void(Cback&)> action;
};

// A space goes in front of a part only when something precedes it: "a:R", "|", "b:R" give "a:R |
// b:R".
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

// An object without a callback list answers nil, which counts here as zero registrations.
size_t ownCount(const Object& ob) {
  Object* own = ob.ownCallbacks();
  return own == nil ? 0 : own->size();
}

// One owner and named probes registered on it; the owner may be destroyed by a callback.
struct World {
  Object* owner = new Object();
  std::map<std::string, Probe*> probes;
  // Deleting a null owner does nothing, so an action that destroys the owner must also set it to
  // null. A probe destroyed by an action must be erased from the map for the same reason.
  ~World() {
    delete owner;
    for (auto& p : probes) delete p.second;
  }
  Probe& add(const std::string& name, const Symbol& reason) {
    // The subscript inserts a null pointer for a new name, and the reference lets the next line
    // fill that slot. A known name reuses its probe, so adding it again gives one consumer a
    // further registration.
    Probe*& p = probes[name];
    if (!p) p = new Probe(name);
    p->addCallbackOn(owner, reason, &Probe::onFire, nullptr);
    return *p;
  }
  // The name must have been given to add before: for an unknown one the subscript yields a null
  // probe.
  void remove(const std::string& name, const Symbol& reason) {
    probes[name]->removeCallbackOn(owner, reason, &Probe::onFire, nullptr);
  }
  // Each firing's calls, firings separated by "|".
  std::string fire(const std::vector<Symbol>& reasons) {
    calls.clear();
    for (const Symbol& r : reasons) {
      // The separator needs an earlier entry in the log, so a first firing that reaches nobody
      // leaves no mark.
      if (!calls.empty()) calls.push_back("|");
      // A firing after the owner's end still adds its "|" above but makes no calls.
      if (owner) owner->notifyCallbacks(r, nullptr);
    }
    return joined(calls);
  }
};

const Symbol R("R");
const Symbol S("S");

// setUp registers the probes and arms their actions, the reasons in fired are then notified in
// turn, and expected is the string World::fire must return.
struct DeliveryCase {
  const char* name;
  std::function<void(World&)> setUp;
  std::vector<Symbol> fired;
  const char* expected;
};

TEST(CbackDelivery, CallsBehaveAsTheTableSays) {
  const std::vector<DeliveryCase> cases = {
      {"registration order, AnyCback in its own place",
       [](World& w) {
         w.add("a", R);
         // b hears the reason that was fired, R, and not the AnyCback it registered under.
         w.add("b", AnyCback);
         w.add("c", R);
         w.add("d", S);
       },
       {R},
       "a:R b:R c:R"},
      {"a callback that removes itself is not called again",
       [](World& w) {
         // a leaves the list while its own call is running, and b, next in line, must not be
         // skipped.
         w.add("a", R).action = [&w](Cback&) { w.remove("a", R); };
         w.add("b", R);
       },
       {R, R},
       "a:R b:R | b:R"},
      {"a callback that removes a later one prevents its call",
       [](World& w) {
         // c has not been reached when a removes it, so it is missing from the first firing too.
         // In the second firing the removal finds nothing and must pass without an error.
         w.add("a", R).action = [&w](Cback&) { w.remove("c", R); };
         w.add("b", R);
         w.add("c", R);
       },
       {R, R},
       "a:R b:R | a:R b:R"},
      {"a callback added during a delivery waits for the next firing",
       [](World& w) {
         Probe& a = w.add("a", R);
         a.action = [&w, &a](Cback&) {
           a.action = nullptr;
           w.add("late", R);
         };
         // b was registered before the firing and runs in it; late lands behind b and is first
         // heard in the second firing.
         w.add("b", R);
       },
       {R, R},
       "a:R b:R | a:R b:R late:R"},
      {"a callback that destroys the firing object ends the delivery",
       [](World& w) {
         w.add("a", R).action = [&w](Cback&) {
           delete w.owner;
           // The null makes fire skip the second notification, which leaves the trailing "|" in
           // the expected string, and keeps ~World from deleting the owner again.
           w.owner = nullptr;
         };
         w.add("b", R);
       },
       {R, R},
       "a:R |"},
      {"a callback that destroys a later consumer prevents its call",
       [](World& w) {
         // b's registration has to vanish with it while the delivery is still under way, and the
         // delivery must go on to c.
         w.add("a", R).action = [&w](Cback&) {
           delete w.probes["b"];
           w.probes.erase("b");
         };
         w.add("b", R);
         w.add("c", R);
       },
       {R},
       "a:R c:R"},
      {"firing AnyCback calls every callback with AnyCback",
       [](World& w) {
         w.add("a", R);
         // a and b registered under different reasons, yet AnyCback as the fired reason reaches
         // both, and both see AnyCback in the record.
         w.add("b", S);
       },
       {AnyCback},
       "a:AnyCback b:AnyCback"},
      {"a callback under AnyCback hears each reason as fired",
       [](World& w) {
         // S reaches only this probe; R reaches it first and then r, by order of registration.
         w.add("any", AnyCback);
         w.add("r", R);
       },
       {S, R},
       "any:S | any:R r:R"},
      {"the same registration twice runs twice",
       [](World& w) {
         w.add("a", R);
         // Registrations are not merged: the second identical one is a record of its own.
         w.add("a", R);
       },
       {R},
       "a:R a:R"},
  };
  for (const DeliveryCase& c : cases) {
    // A fresh World for each row keeps registrations and a destroyed owner from reaching the next
    // row.
    World world;
    c.setUp(world);
    EXPECT_EQ(world.fire(c.fired), c.expected) << c.name;
  }
}

TEST(CbackDelivery, AnErrorInACallbackEndsTheDeliveryAndTravelsOn) {
  World world;
  world.add("a", R).action = [](Cback&) { ExceptionAction(NOTYET, ERROR_SEVERITY, "Probe", "onFire"); };
  world.add("b", R);
  calls.clear();
  // The exception passes through notifyCallbacks with its code unchanged, and b, next in the list,
  // is not called.
  EXPECT_EQ(raisedBy([&] { world.owner->notifyCallbacks(R, nullptr); }).code, NOTYET);
  EXPECT_EQ(joined(calls), "a:R");
  // The delivery that failed left nothing behind: a later one runs in full.
  world.probes["a"]->action = nullptr;
  // Both registrations survived the failed delivery, including that of the callback that raised.
  EXPECT_EQ(world.fire({R}), "a:R b:R");
}

int plainCalls = 0;
int countCall(Cback&) { return ++plainCalls; }
// Has countCall's signature, so a removal naming it differs from the registrations in the function
// alone.
int otherCall(Cback&) { return 0; }

TEST(CbackRemoval, PatternsMatchAsTheNullFieldsAllow) {
  Object owner;
  Integer one(1), two(2);
  // The four registrations share reason and function and differ only in the user datum, so each
  // removal below shows which datum its pattern matched.
  owner.addCallback(R, countCall, &one);
  owner.addCallback(R, countCall, &two);
  owner.addCallback(R, countCall, nil);
  owner.addCallback(R, countCall, nullptr);
  EXPECT_EQ(owner.removeCallback(S, countCall, &one), nil);
  EXPECT_EQ(owner.removeCallback(R, otherCall, &one), nil);
  // A wrong reason or a wrong function removes nothing, even though the datum fits.
  EXPECT_EQ(ownCount(owner), 4u);
  // nil matches the registrations with nil or no user datum, the earlier first.
  EXPECT_EQ(owner.removeCallback(R, countCall, nil), nil);
  // The result is the user datum of the removed record: nil for the first removal, null for this
  // one.
  EXPECT_EQ(owner.removeCallback(R, countCall, nil), nullptr);
  // Nothing matches any more, and that also answers nil. The result alone therefore does not tell
  // a miss from the removal of a record whose datum was nil.
  EXPECT_EQ(owner.removeCallback(R, countCall, nil), nil);
  // A null user datum matches whatever remains.
  EXPECT_EQ(owner.removeCallback(R, countCall, nullptr), &one);
  EXPECT_EQ(owner.removeCallback(R, countCall, nullptr), &two);
  EXPECT_EQ(ownCount(owner), 0u);
}

TEST(CbackRemoval, HasCallbackAndRemoveCallbacksWorkByReasonAndConsumer) {
  Object owner;
  Probe p("p"), q("q");
  EXPECT_FALSE(owner.hasCallback(AnyCback));
  p.addCallbackOn(&owner, AnyCback, &Probe::onFire, nullptr);
  EXPECT_TRUE(owner.hasCallback(AnyCback));
  // The registration under AnyCback would hear this reason when fired, but hasCallback does not
  // count it as one for the reason.
  EXPECT_FALSE(owner.hasCallback(Symbol("WindowManagerCloseRequest")));
  p.addCallbackOn(&owner, R, &Probe::onFire, nullptr);
  q.addCallbackOn(&owner, R, &Probe::onFire, nullptr);
  owner.addCallback(R, countCall, nullptr);
  // Of the four registrations only p's under R goes; p's under AnyCback stays.
  owner.removeCallbacks(R, &p);
  EXPECT_EQ(ownCount(owner), 3u);
  // A null consumer matches q's registration and the plain function alike, which leaves the one
  // under AnyCback.
  owner.removeCallbacks(R, nullptr);
  EXPECT_EQ(ownCount(owner), 1u);
  EXPECT_TRUE(owner.hasCallback(AnyCback));
  owner.removeAllCallbacks();
  // Without registrations the list itself is gone, not merely empty.
  EXPECT_EQ(owner.ownCallbacks(), nil);
}

TEST(CbackRemoval, MisuseRaisesTheListedErrors) {
  Object bare;
  Cback record(R, countCall, nullptr, nullptr);
  // A second argument of 1 insists that the record be found; bare has no list at all, which fails
  // an assertion. With 0 the same call quietly answers null.
  const Raised noList = raisedBy([&] { bare.removeCallback(&record, 1); });
  EXPECT_EQ(noList.code, ASSERTFLD);
  EXPECT_NE(noList.message.find("\"removeSame == NO\""), std::string::npos);
  EXPECT_EQ(bare.removeCallback(&record, 0), nullptr);

  bare.addCallback(S, countCall, nullptr);
  // Now a list exists but does not hold this record, so the error is a different one.
  EXPECT_NE(raisedBy([&] { bare.removeCallback(&record, 1); }).message.find("[OBNOTFOUND]"), std::string::npos);
  // A member callback needs a consumer to be called on, so a null one is refused. The cast turns
  // the pointer to Probe's member into the general type that addCallback takes.
  EXPECT_EQ(raisedBy([&] { bare.addCallback(R, static_cast<CbackMemberFn>(&Probe::onFire), nullptr, nullptr); }).code,
            CASTBADOB);
  const Raised dependent = raisedBy([&] { bare.addDependent(nullptr, nil); });
  // The text names the refused argument, ob here and usrData below.
  EXPECT_NE(dependent.message.find("in function addDependent_ob()"), std::string::npos);
  EXPECT_NE(raisedBy([&] { bare.removeDependent(nil, nullptr); }).message.find("removeDependent_usrData"),
            std::string::npos);
}

TEST(CbackLifetime, DestroyingAConsumerOrAnOwnerLeavesNoRecordInTheOther) {
  Object* first = new Object();
  Object* second = new Object();
  Probe* consumer = new Probe("c");
  consumer->addCallbackOn(first, R, &Probe::onFire, nullptr);
  consumer->addCallbackOn(second, R, &Probe::onFire, nullptr);
  second->addCallback(R, countCall, nullptr);

  delete first;  // the consumer's list no longer holds first's record
  calls.clear();
  second->notifyCallbacks(R, nullptr);
  // The consumer lost its registration on first only; the one on second still delivers.
  EXPECT_EQ(joined(calls), "c:R");

  delete consumer;  // second keeps only its plain callback
  EXPECT_EQ(ownCount(*second), 1u);
  calls.clear();
  second->notifyCallbacks(R, nullptr);
  // countCall does not write to the log, so an empty log shows that the consumer's registration is
  // gone.
  EXPECT_TRUE(calls.empty());
  delete second;
}

// A consumer of many owners' callbacks loses them in any order, by an owner's end, a removal or
// its leaving as a dependent, and still hears exactly the owners left; its own end leaves none.
TEST(CbackLifetime, AConsumerOfManyRecordsLosesThemInAnyOrderAndHearsTheRest) {
  constexpr int kOwners = 60;
  std::vector<Object*> owners;
  Probe* consumer = new Probe("c");
  for (int i = 0; i < kOwners; ++i) {
    owners.push_back(new Object());
    consumer->addCallbackOn(owners.back(), R, &Probe::onFire, nullptr);
    // Every third owner, twenty in all, also holds the consumer as a dependent, so both kinds of
    // record are mixed.
    if (i % 3 == 0) owners.back()->addDependent(consumer, nil);
  }
  std::vector<int> order(kOwners);
  for (int i = 0; i < kOwners; ++i) order[i] = (i * 37) % kOwners;  // 37 is prime to 60: a shuffle
  std::vector<bool> heard(kOwners, true);
  // Run after every step over all owners still alive, so a record lost or kept wrongly shows at
  // the step that caused it.
  auto expectHeard = [&] {
    for (int i = 0; i < kOwners; ++i) {
      if (owners[i] == nullptr) continue;
      calls.clear();
      owners[i]->notifyCallbacks(R, nullptr);
      EXPECT_EQ(calls.size(), heard[i] ? 1u : 0u) << "owner " << i;
    }
  };
  for (int step = 0; step < kOwners; ++step) {
    // The first four steps take owners 0, 37, 14 and 51.
    const int i = order[step];
    // Even steps destroy an owner and odd ones only remove the registration, thirty of each.
    if (step % 2 == 0) {
      delete owners[i];
      owners[i] = nullptr;
    } else {
      consumer->removeCallbackOn(owners[i], R, &Probe::onFire, nullptr);
      heard[i] = false;
    }
    // Leaving as a dependent halfway must not disturb ordinary callbacks, so heard stays as it is.
    if (step == kOwners / 2) consumer->removeAsDependent();
    expectHeard();
  }
  delete consumer;
  for (Object* owner : owners) {
    if (owner == nullptr) continue;
    EXPECT_EQ(ownCount(*owner), 0u);
    delete owner;
  }
}

// Records what dependentUpdate was given.
struct Watcher : Object {
  int dependentUpdate(Object* owner, Object* callData, Object* userData) override {
    // Keeps the bare pointers for comparison by identity; the objects must outlive the checks.
    seen.push_back({owner, callData, userData});
    return 1;
  }
  struct Update {
    Object* owner;
    Object* callData;
    Object* userData;
  };
  std::vector<Update> seen;
};

TEST(Dependents, SettersNotifyWithOwnerCallDataAndUserDatumInThatOrder) {
  String a("a"), b("b");
  Integer seven(7), datum(1);
  LookupKey key(&a);
  Assoc pair(&a, &a);
  AssocInt counted(&a, 0);
  const std::vector<std::pair<LookupKey*, std::function<void()>>> setters = {
      {&key, [&] { key.key(&b); }},
      {&pair, [&] { pair.value(&b); }},
      {&counted, [&] { counted.value(&seven); }},
  };
  for (const auto& [entry, set] : setters) {
    Watcher watcher;
    EXPECT_EQ(entry->addDependent(&watcher, &datum), &watcher);
    set();
    // Must stop the test on failure, since the next lines index the first entry.
    ASSERT_EQ(watcher.seen.size(), 1u) << entry->className();
    EXPECT_EQ(watcher.seen[0].owner, entry);
    // The setters pass no call data of their own, while the user datum comes from the
    // registration.
    EXPECT_EQ(watcher.seen[0].callData, nil);
    EXPECT_EQ(watcher.seen[0].userData, &datum);
    EXPECT_EQ(entry->dependents().size(), 1u);
    entry->removeDependent(&watcher, &datum);
    EXPECT_EQ(entry->dependents().size(), 0u);
  }
}

TEST(Dependents, ADependentLeavesAllItsOwnersAtOnce) {
  Object first, second;
  Watcher watcher;
  first.addDependent(&watcher, nil);
  // The same dependent again with another user datum makes a second record, and removeDependents
  // must drop both.
  first.addDependent(&watcher, &second);
  second.addDependent(&watcher, nil);
  Probe other;
  other.addCallbackOn(&first, R, &Probe::onFire, nullptr);
  first.removeDependents(&watcher);
  EXPECT_EQ(first.dependents().size(), 0u);
  // The one left is other's callback: removing dependents spares ordinary registrations.
  EXPECT_EQ(ownCount(first), 1u);
  // Registers the watcher on first again, so that removeAsDependent has two owners to leave.
  first.addDependent(&watcher, nil);
  watcher.removeAsDependent();
  EXPECT_EQ(first.dependents().size(), 0u);
  EXPECT_EQ(second.dependents().size(), 0u);
  first.notifyDependents(nullptr);
  EXPECT_TRUE(watcher.seen.empty());
}

TEST(CbackRecord, PrintsItsFieldsAndRefusesToBeRead) {
  Object owner;
  Integer datum(4);
  Cback* cb = owner.addCallback(R, countCall, &datum);
  std::ostringstream out;
  cb->printTo(out);
  std::ostringstream serial;
  // The wakeup value is printed through a stream of its own, so the expected text follows whatever
  // value and format the record uses.
  serial << cb->wakeup();
  EXPECT_EQ(out.str(), "Cback #R#( Wakeup: " + serial.str() + "\n  Owner: Object\n  UserData: Integer(4)\n)");
  EXPECT_EQ(cb->compare(Cback(&owner, 1e12, R, nullptr)), -1);
  // A record compares equal to the symbol of its reason.
  EXPECT_TRUE(cb->isEqual(R));

  // Storing the record succeeds; reading it back is what raises.
  const Raised text = raisedBy([&] { delete readBackText(storedText(*cb)); });
  EXPECT_EQ(text.message, "[NOTYET] Sorry, method Cback:reader() has not yet been implemented");
  BinaryStore binary(*cb);
  EXPECT_EQ(raisedBy([&] { delete binary.readBack(); }).code, NOTYET);
}

TEST(CbackRecord, TheUnhandledExceptionReportIsFiredOnQor) {
  std::string heard;
  Probe listener;
  // Copies the text during the call, so the check below does not depend on how long the call data
  // lives.
  listener.action = [&](Cback& cb) { heard = static_cast<String*>(cb.callData())->chars(); };
  listener.addCallbackOn(&Qor, AbortErrorCback, &Probe::onFire, nullptr);
  // Replaces the log output during the report; the hook returned here is put back right
  // afterwards.
  LogHook previous = setLogHook([](int, const char*) { return 1; });
  EXPECT_EQ(reportUnhandledException(5, "editor", "lost"), 1);
  setLogHook(previous);
  // Qor outlives this test and the listener does not, so the registration is taken off explicitly.
  listener.removeCallbackOn(&Qor, AbortErrorCback, &Probe::onFire, nullptr);
  EXPECT_EQ(heard, "{ Unhandled exception 5 for process editor }\n\tlost");
}

}  // namespace

QOR_DEFINE_CLASS(Probe, Object, 1, QOR_NO_READERS, nullptr)
