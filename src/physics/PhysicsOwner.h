#pragma once
// The party a shape or body names as its owner. A begin-contact that reaches a
// one-way shape is handed to its owner's onBeginContact with the other party's
// body; false lets that body pass, true makes the two collide.

namespace cm::physics {

class Body;
class Contact;

class PhysicsOwner {
public:
    virtual ~PhysicsOwner() = default;
    virtual bool onBeginContact(Body& target, Contact& contact) {
        (void)target;
        (void)contact;
        return true;
    }
};

}  // namespace cm::physics
