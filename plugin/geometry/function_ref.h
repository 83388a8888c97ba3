// A non-owning reference to a callable, passed by value: the kernel's way to hand results to a
// caller (intersection sinks, arc receivers) without allocating and without templates in every
// signature.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace geometry {

template <typename Signature>
class FunctionRef;

// Refers to a callable object that must outlive every call made through the reference. Binding
// to a temporary is fine for a parameter (the temporary lives until the call returns); storing
// such a reference beyond the full expression is not. Plain functions are bound through a
// lambda.
template <typename R, typename... Args>
class FunctionRef<R(Args...)> {
public:
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && !std::is_function_v<std::remove_reference_t<F>> &&
             std::is_invocable_r_v<R, F&, Args...>) FunctionRef(F&& callable)
    noexcept  // NOLINT(google-explicit-constructor): used like a lambda
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* object, Args... args) -> R {
              return std::invoke(*static_cast<std::remove_reference_t<F>*>(object), std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

}  // namespace geometry
