/* Returns 7: seen only when Wine really runs 32-bit Windows programs. */
int main(void) {
    return 7;
}
