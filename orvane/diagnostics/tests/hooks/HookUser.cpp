// A module that calls ht_target through its PLT slot (JUMP_SLOT) and, unless HT_CALL_ONLY is
// defined, takes the address of ht_pointer_target through the GOT (GLOB_DAT). (Taking the
// address of the called function would let the PLT use its GOT entry, leaving one slot.)
extern "C" int ht_target(int value);
extern "C" int ht_pointer_target(int value);

extern "C" __attribute__((visibility("default"))) int ht_user_call(int value)
{
    return ht_target(value);
}

#ifndef HT_CALL_ONLY
extern "C" __attribute__((visibility("default"))) int (*ht_user_pointer())(int)
{
    return &ht_pointer_target;
}
#endif
