<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh">
<context>
    <name>CompareWindow</name>
    <message>
        <source>比較 - %1, %2</source>
        <translation>比较 - %1, %2</translation>
    </message>
    <message>
        <source>比較中: %1 與 %2</source>
        <translation>比较中: %1 与 %2</translation>
    </message>
    <message>
        <source>A: %1
B: %2</source>
        <translation>A: %1
B: %2</translation>
    </message>
    <message>
        <source>無法讀取 A: %1</source>
        <translation>无法读取 A: %1</translation>
    </message>
    <message>
        <source>無法讀取 B: %1</source>
        <translation>无法读取 B: %1</translation>
    </message>
    <message>
        <source>兩個 MRP 檔案的欄位與檔案都相同</source>
        <translation>两个 MRP 文件的字段与文件都相同</translation>
    </message>
    <message>
        <source>%1 處不同</source>
        <translation>%1 处不同</translation>
    </message>
    <message>
        <source>(未儲存的修改不在其中: 比較的是磁碟上的檔案)</source>
        <translation>(未保存的修改不在其中: 比较的是磁盘上的文件)</translation>
    </message>
</context>
<context>
    <name>EntryModel</name>
    <message>
        <source>gzip 資料後有多餘位元組</source>
        <translation>gzip 数据后有多余字节</translation>
    </message>
    <message>
        <source>gzip 資料不完整</source>
        <translation>gzip 数据不完整</translation>
    </message>
    <message>
        <source>gzip 資料損壞 (%1)</source>
        <translation>gzip 数据损坏 (%1)</translation>
    </message>
    <message>
        <source>讀不到資料 (%1)</source>
        <translation>读不到数据 (%1)</translation>
    </message>
    <message>
        <source>not checked: budget reached</source>
        <translation>未检查: 已达到解压上限</translation>
    </message>
    <message>
        <source>gzip</source>
        <translation>gzip</translation>
    </message>
    <message>
        <source>plain</source>
        <translation>未压缩</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>未检查</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>偏移</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>stored</source>
        <translation>存储方式</translation>
    </message>
    <message>
        <source>unpacked</source>
        <translation>解压后长度</translation>
    </message>
</context>
<context>
    <name>FindInEntries</name>
    <message>
        <source>在条目中查找</source>
        <translation>在条目中查找</translation>
    </message>
    <message>
        <source>查找(&amp;N):</source>
        <translation>查找(&amp;N):</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>十六进制字节</source>
        <translation>十六进制字节</translation>
    </message>
    <message>
        <source>文本按 GBK 和 UTF-8 两种字节查找; 十六进制字节如 1F 8B 08</source>
        <translation>文本按 GBK 和 UTF-8 两种字节查找; 十六进制字节如 1F 8B 08</translation>
    </message>
    <message>
        <source>忽略大小写 (ASCII)</source>
        <translation>忽略大小写 (ASCII)</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>条目</source>
        <translation>条目</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>偏移</source>
        <translation>偏移</translation>
    </message>
    <message>
        <source>上下文</source>
        <translation>上下文</translation>
    </message>
    <message>
        <source>请输入要查找的文本或字节</source>
        <translation>请输入要查找的文本或字节</translation>
    </message>
    <message>
        <source>十六进制字节只能由 0-9, A-F 和空格组成</source>
        <translation>十六进制字节只能由 0-9, A-F 和空格组成</translation>
    </message>
    <message>
        <source>十六进制数字的个数必须是偶数</source>
        <translation>十六进制数字的个数必须是偶数</translation>
    </message>
    <message>
        <source>无法查找这段文本</source>
        <translation>无法查找这段文本</translation>
    </message>
    <message>
        <source>没有可查找的条目</source>
        <translation>没有可查找的条目</translation>
    </message>
    <message>
        <source>正在查找...</source>
        <translation>正在查找...</translation>
    </message>
    <message>
        <source>正在查找... 已找到 %1 处</source>
        <translation>正在查找... 已找到 %1 处</translation>
    </message>
    <message>
        <source>没有找到 &quot;%1&quot;</source>
        <translation>没有找到 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>找到 %1 处, 在 %2 个条目中</source>
        <translation>找到 %1 处, 在 %2 个条目中</translation>
    </message>
    <message>
        <source> (只列出前 %1 处)</source>
        <translation> (只列出前 %1 处)</translation>
    </message>
    <message>
        <source>, %1 个条目无法读取</source>
        <translation>, %1 个条目无法读取</translation>
    </message>
    <message>
        <source>已停止: 找到 %1 处</source>
        <translation>已停止: 找到 %1 处</translation>
    </message>
    <message>
        <source>这个条目已不在软件包中, 请重新查找</source>
        <translation>这个条目已不在软件包中, 请重新查找</translation>
    </message>
    <message>
        <source>这个条目的内容已经改变, 请重新查找</source>
        <translation>这个条目的内容已经改变, 请重新查找</translation>
    </message>
</context>
<context>
    <name>HexMemo</name>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>全选(&amp;A)</translation>
    </message>
</context>
<context>
    <name>MagnifierWindow</name>
    <message>
        <source>放大鏡</source>
        <translation>放大镜</translation>
    </message>
</context>
<context>
    <name>PicturePanel</name>
    <message>
        <source>沒有圖片可量</source>
        <translation>没有图片可量</translation>
    </message>
    <message>
        <source>找不到明確的寬度</source>
        <translation>找不到明确的宽度</translation>
    </message>
    <message>
        <source>沒有圖片</source>
        <translation>没有图片</translation>
    </message>
    <message>
        <source>寬度不對: %1</source>
        <translation>宽度不对: %1</translation>
    </message>
    <message>
        <source>圖片太大: %1 x %2</source>
        <translation>图片太大: %1 x %2</translation>
    </message>
    <message>
        <source>设置宽度:</source>
        <translation>设置宽度:</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>width − 4</source>
        <translation>宽度 − 4</translation>
    </message>
    <message>
        <source>width + 4</source>
        <translation>宽度 + 4</translation>
    </message>
    <message>
        <source>width − 16</source>
        <translation>宽度 − 16</translation>
    </message>
    <message>
        <source>width + 16</source>
        <translation>宽度 + 16</translation>
    </message>
    <message>
        <source>magnifier</source>
        <translation>放大镜</translation>
    </message>
    <message>
        <source>Find width</source>
        <translation>查找宽度</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;8 dots</source>
        <translation>位图宽度: 8 点(&amp;8)</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;16 dots</source>
        <translation>位图宽度: 16 点(&amp;1)</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;24 dots</source>
        <translation>位图宽度: 24 点(&amp;2)</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;32 dots</source>
        <translation>位图宽度: 32 点(&amp;3)</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;64 dots</source>
        <translation>位图宽度: 64 点(&amp;6)</translation>
    </message>
    <message>
        <source>Bitmap width: 128 &amp;dots</source>
        <translation>位图宽度: 128 点(&amp;D)</translation>
    </message>
    <message>
        <source>Bitmap width: 256 d&amp;ots</source>
        <translation>位图宽度: 256 点(&amp;O)</translation>
    </message>
    <message>
        <source>Show whole picture</source>
        <translation>显示整张图片</translation>
    </message>
    <message>
        <source>Find the width on every click</source>
        <translation>每次点击都查找宽度</translation>
    </message>
    <message>
        <source>Top bits are red</source>
        <translation>高位为红色</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>“%1”不是有效的整数值</translation>
    </message>
</context>
<context>
    <name>PictureWindow</name>
    <message>
        <source>整張圖片</source>
        <translation>整张图片</translation>
    </message>
    <message>
        <source>圖片</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Save picture as PNG...</source>
        <translation>图片另存为 PNG...</translation>
    </message>
    <message>
        <source>複製圖片</source>
        <translation>复制图片</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>適合視窗</source>
        <translation>适应窗口</translation>
    </message>
    <message>
        <source>格線</source>
        <translation>网格线</translation>
    </message>
    <message>
        <source>沒有圖片</source>
        <translation>没有图片</translation>
    </message>
    <message>
        <source>寬度 %1: 無法顯示</source>
        <translation>宽度 %1: 无法显示</translation>
    </message>
    <message>
        <source>x %1, y %2, 位移 $%3, 0x%4, R %5 G %6 B %7</source>
        <translation>x %1, y %2, 偏移 $%3, 0x%4, R %5 G %6 B %7</translation>
    </message>
    <message>
        <source>PNG files (*.png)</source>
        <translation>PNG 文件 (*.png)</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>寫出檔案時, 發生錯誤: </source>
        <translation>写出文件时, 发生错误: </translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>not gzip data</source>
        <translation>不是 gzip 数据</translation>
    </message>
    <message>
        <source>gzip data cut short</source>
        <translation>gzip 数据不完整</translation>
    </message>
    <message>
        <source>read error</source>
        <translation>读取错误</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>damaged gzip data (%1)</source>
        <translation>gzip 数据损坏 (%1)</translation>
    </message>
    <message>
        <source>bytes after the gzip stream</source>
        <translation>gzip 数据后有多余字节</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>unexpected end of data</source>
        <translation>数据意外结束</translation>
    </message>
    <message>
        <source>damaged data</source>
        <translation>数据损坏</translation>
    </message>
    <message>
        <source>incorrect header check</source>
        <translation>头部校验错误</translation>
    </message>
    <message>
        <source>unknown compression method</source>
        <translation>未知的压缩方法</translation>
    </message>
    <message>
        <source>invalid window size</source>
        <translation>无效的窗口大小</translation>
    </message>
    <message>
        <source>unknown header flags set</source>
        <translation>头部设置了未知的标志</translation>
    </message>
    <message>
        <source>header crc mismatch</source>
        <translation>头部 CRC 不符</translation>
    </message>
    <message>
        <source>invalid block type</source>
        <translation>无效的块类型</translation>
    </message>
    <message>
        <source>invalid stored block lengths</source>
        <translation>无效的存储块长度</translation>
    </message>
    <message>
        <source>too many length or distance symbols</source>
        <translation>长度或距离符号过多</translation>
    </message>
    <message>
        <source>invalid code lengths set</source>
        <translation>无效的码长集合</translation>
    </message>
    <message>
        <source>invalid bit length repeat</source>
        <translation>无效的位长重复</translation>
    </message>
    <message>
        <source>invalid code -- missing end-of-block</source>
        <translation>无效的编码: 缺少块结束符</translation>
    </message>
    <message>
        <source>invalid literal/lengths set</source>
        <translation>无效的字面值/长度集合</translation>
    </message>
    <message>
        <source>invalid distances set</source>
        <translation>无效的距离集合</translation>
    </message>
    <message>
        <source>invalid literal/length code</source>
        <translation>无效的字面值/长度编码</translation>
    </message>
    <message>
        <source>invalid distance code</source>
        <translation>无效的距离编码</translation>
    </message>
    <message>
        <source>invalid distance too far back</source>
        <translation>无效的距离: 回溯过远</translation>
    </message>
    <message>
        <source>incorrect data check</source>
        <translation>数据校验错误</translation>
    </message>
    <message>
        <source>incorrect length check</source>
        <translation>长度校验错误</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>不允许的操作</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>没有那个文件或目录</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>输入/输出错误</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>无法分配内存</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>权限不够</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>设备或资源忙</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>文件已存在</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>无效的跨设备链接</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>不是目录</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>是一个目录</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>无效的参数</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>打开的文件过多</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>文本文件忙</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>设备上没有空间</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>只读文件系统</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>文件名过长</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>符号链接的层数过多</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>超出磁盘配额</translation>
    </message>
</context>
<context>
    <name>TExtr</name>
    <message>
        <source>请勾选要解出的文件</source>
        <translation>请勾选要解出的文件</translation>
    </message>
    <message>
        <source>只解压里面的mrp文件</source>
        <translation>只解压里面的mrp文件</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>反选</source>
        <translation>反选</translation>
    </message>
    <message>
        <source>开始解压</source>
        <translation>开始解压</translation>
    </message>
    <message>
        <source>采用下面的输出目录</source>
        <translation>采用下面的输出目录</translation>
    </message>
    <message>
        <source>请选择底下的目录来存放解压缩后的文件</source>
        <translation>请选择底下的目录来存放解压缩后的文件</translation>
    </message>
    <message>
        <source>解出文件到   </source>
        <translation>解出文件到   </translation>
    </message>
    <message>
        <source>解出檔案到 </source>
        <translation>解出文件到 </translation>
    </message>
    <message>
        <source>沒有這個檔案</source>
        <translation>没有这个文件</translation>
    </message>
    <message>
        <source>略過: 不是單純的檔名</source>
        <translation>跳过: 不是单纯的文件名</translation>
    </message>
    <message>
        <source>已有同名的目錄, 無法寫出</source>
        <translation>已有同名的目录, 无法写出</translation>
    </message>
    <message>
        <source>無法在目錄中建立檔案: </source>
        <translation>无法在目录中创建文件: </translation>
    </message>
    <message>
        <source>寫出檔案時, 發生錯誤: </source>
        <translation>写出文件时, 发生错误: </translation>
    </message>
    <message>
        <source>解壓縮失敗 (%1), 原始資料已寫成 %2</source>
        <translation>解压缩失败 (%1), 原始数据已写成 %2</translation>
    </message>
    <message>
        <source>解壓縮失敗 (%1), 原始資料也無法寫成 %2: %3</source>
        <translation>解压缩失败 (%1), 原始数据也无法写成 %2: %3</translation>
    </message>
    <message>
        <source>已有同名的檔案</source>
        <translation>已有同名的文件</translation>
    </message>
    <message>
        <source>檔案不完整: 封包只有 %2 位元組中的 %1 位元組</source>
        <translation>文件不完整: 软件包只有 %2 字节中的 %1 字节</translation>
    </message>
    <message>
        <source>被第 %1 個同名的檔案取代</source>
        <translation>被第 %1 个同名的文件取代</translation>
    </message>
    <message>
        <source>無法使用目錄 %1: %2</source>
        <translation>无法使用目录 %1: %2</translation>
    </message>
    <message>
        <source>無法開啟檔案 %1</source>
        <translation>无法打开文件 %1</translation>
    </message>
    <message>
        <source>寫出檔案 %1 時, 發生錯誤: %2, 未寫完的檔案已刪除, 解出停止</source>
        <translation>写出文件 %1 时, 发生错误: %2, 未写完的文件已删除, 解出停止</translation>
    </message>
    <message>
        <source>解出檔案</source>
        <translation>解出文件</translation>
    </message>
    <message>
        <source>沒有勾選任何檔案</source>
        <translation>没有勾选任何文件</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>寫出 %1 個檔案到 %2</source>
        <translation>写出 %1 个文件到 %2</translation>
    </message>
    <message>
        <source>處理 %2 個檔案中的 %1 個之後, 停止</source>
        <translation>处理 %2 个文件中的 %1 个之后, 停止</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>THdrInfo</name>
    <message>
        <source>新mrp文件内容设置</source>
        <translation>新mrp文件内容设置</translation>
    </message>
    <message>
        <source>内部名称</source>
        <translation>内部名称</translation>
    </message>
    <message>
        <source>（最多可输入 11 个英文字母）</source>
        <translation>（最多可输入 11 个英文字母）</translation>
    </message>
    <message>
        <source>软件名称</source>
        <translation>软件名称</translation>
    </message>
    <message>
        <source>（最多可输入 23 个字母或数字）</source>
        <translation>（最多可输入 23 个字母或数字）</translation>
    </message>
    <message>
        <source>内部代码值</source>
        <translation>内部代码值</translation>
    </message>
    <message>
        <source>（最多可输入 16 个字母或数字）</source>
        <translation>（最多可输入 16 个字母或数字）</translation>
    </message>
    <message>
        <source>发行者名称（长度限制：39 个字符）</source>
        <translation>发行者名称（长度限制：39 个字符）</translation>
    </message>
    <message>
        <source>应用程序说明（长度限制：63 个字符）</source>
        <translation>应用程序说明（长度限制：63 个字符）</translation>
    </message>
    <message>
        <source>其他数值（用途不明）</source>
        <translation>其他数值（用途不明）</translation>
    </message>
    <message>
        <source>完成设置</source>
        <translation>完成设置</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>全部清空</source>
        <translation>全部清空</translation>
    </message>
    <message>
        <source>这个数值不会写入新mrp文件（从不读取）</source>
        <translation>这个数值不会写入新mrp文件（从不读取）</translation>
    </message>
    <message>
        <source>关闭此窗口。打包时使用框中现有的内容。</source>
        <translation>关闭此窗口。打包时使用框中现有的内容。</translation>
    </message>
    <message>
        <source>关闭此窗口，不撤销输入：打包时仍使用框中现有的内容。</source>
        <translation>关闭此窗口，不撤销输入：打包时仍使用框中现有的内容。</translation>
    </message>
</context>
<context>
    <name>TNewMRP</name>
    <message>
        <source>底下列表为新mrp包内资源</source>
        <translation>底下列表为新mrp包内资源</translation>
    </message>
    <message>
        <source>底下是mrp资源（资料源）</source>
        <translation>底下是mrp资源（资料源）</translation>
    </message>
    <message>
        <source>加入到右侧列表</source>
        <translation>加入到右侧列表</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>反选</source>
        <translation>反选</translation>
    </message>
    <message>
        <source>  加入新文件  </source>
        <translation>  加入新文件  </translation>
    </message>
    <message>
        <source>确定开始打包</source>
        <translation>确定开始打包</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>打开其他mrp文件</source>
        <translation>打开其他mrp文件</translation>
    </message>
    <message>
        <source>清空下面列表</source>
        <translation>清空下面列表</translation>
    </message>
    <message>
        <source>删除上面选中的文件</source>
        <translation>删除上面选中的文件</translation>
    </message>
    <message>
        <source>编辑档案</source>
        <translation>编辑文件</translation>
    </message>
    <message>
        <source>打包新mrp文件</source>
        <translation>打包新mrp文件</translation>
    </message>
    <message>
        <source>打包成新的 MRP 檔案 --&gt; 正在看的來源檔案: </source>
        <translation>打包成新的 MRP 文件 --&gt; 正在看的来源文件: </translation>
    </message>
    <message>
        <source>確定要清除底下全部的內容 ?</source>
        <translation>确定要清除底下全部的内容 ?</translation>
    </message>
    <message>
        <source>MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)</source>
        <translation>MRP 文件 (*.MRP *.mrp);;所有文件 (*);;文本文件 (*.txt)</translation>
    </message>
    <message>
        <source>來源檔案最多 %1 個, 無法再開啟其他 MRP 檔案</source>
        <translation>来源文件最多 %1 个, 无法再打开其他 MRP 文件</translation>
    </message>
    <message>
        <source>不是 MRP 檔案, 沒有開啟: </source>
        <translation>不是 MRP 文件, 没有打开: </translation>
    </message>
    <message>
        <source>不是一般檔案, 沒有開啟: </source>
        <translation>不是普通文件, 没有打开: </translation>
    </message>
    <message>
        <source>無法讀取檔案, 沒有開啟: </source>
        <translation>无法读取文件, 没有打开: </translation>
    </message>
    <message>
        <source>新檔案最多只能放 %1 個項目, 這些項目沒有加入</source>
        <translation>新文件最多只能放 %1 个项目, 这些项目没有加入</translation>
    </message>
    <message>
        <source>All files (*);;Txt files (*.txt)</source>
        <translation>所有文件 (*);;文本文件 (*.txt)</translation>
    </message>
    <message>
        <source>新檔案最多只能放 %1 個項目, 這個檔案沒有加入</source>
        <translation>新文件最多只能放 %1 个项目, 这个文件没有加入</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>“%1”不是有效的整数值</translation>
    </message>
    <message>
        <source>寫出檔案時, 發生錯誤: %1
%2</source>
        <translation>写出文件时, 发生错误: %1
%2</translation>
    </message>
    <message>
        <source>不是一般檔案 (管道, 裝置或資料夾): </source>
        <translation>不是普通文件 (管道, 设备或文件夹): </translation>
    </message>
    <message>
        <source>壓縮檔案時, 發生錯誤: </source>
        <translation>压缩文件时, 发生错误: </translation>
    </message>
    <message>
        <source>檔案太大, 放不進 MRP 檔案</source>
        <translation>文件太大, 放不进 MRP 文件</translation>
    </message>
    <message>
        <source>新檔案會超過 4 GB</source>
        <translation>新文件会超过 4 GB</translation>
    </message>
    <message>
        <source>來源檔案已改變或已損壞, 資料不足: </source>
        <translation>来源文件已改变或已损坏, 数据不足: </translation>
    </message>
    <message>
        <source>檔案在打包時改變了: </source>
        <translation>文件在打包时改变了: </translation>
    </message>
    <message>
        <source>無法讀取檔案: </source>
        <translation>无法读取文件: </translation>
    </message>
    <message>
        <source>打包在第 %1 項 (%2) 停止: %3
%4 沒有改變</source>
        <translation>打包在第 %1 项 (%2) 停止: %3
%4 没有改变</translation>
    </message>
    <message>
        <source>已取消打包, %1 沒有改變</source>
        <translation>已取消打包, %1 没有改变</translation>
    </message>
    <message>
        <source>%1 已在主窗口中打开, 并有未保存的修改.
仍要替换它吗?</source>
        <translation>%1 已在主窗口中打开, 并有未保存的修改.
仍要替换它吗?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>已寫出 %1
共 %2 個項目</source>
        <translation>已写出 %1
共 %2 个项目</translation>
    </message>
    <message>
        <source>路徑</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>項目名稱共需 %1 位元組, 超過名稱區的 %2 位元組</source>
        <translation>项目名称共需 %1 字节, 超过名称区的 %2 字节</translation>
    </message>
</context>
<context>
    <name>TXMRP</name>
    <message>
        <source>檔名:</source>
        <translation>文件名:</translation>
    </message>
    <message>
        <source>檔名: </source>
        <translation>文件名: </translation>
    </message>
    <message>
        <source> [已修改]</source>
        <translation> [已修改]</translation>
    </message>
    <message>
        <source> (GZip 壓縮檔)</source>
        <translation> (GZip 压缩文件)</translation>
    </message>
    <message>
        <source>, 解壓縮後長度: 至少 </source>
        <translation>, 解压缩后长度: 至少 </translation>
    </message>
    <message>
        <source>, 解壓縮後長度: </source>
        <translation>, 解压缩后长度: </translation>
    </message>
    <message>
        <source>, 解壓縮失敗</source>
        <translation>, 解压缩失败</translation>
    </message>
    <message>
        <source>, 只有 </source>
        <translation>, 只有 </translation>
    </message>
    <message>
        <source> 位元組</source>
        <translation> 字节</translation>
    </message>
    <message>
        <source>, 儲存時壓縮</source>
        <translation>, 保存时压缩</translation>
    </message>
    <message>
        <source>, 只顯示前 </source>
        <translation>, 只显示前 </translation>
    </message>
    <message>
        <source>文件</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>打开MRP 文件</source>
        <translation>打开MRP 文件</translation>
    </message>
    <message>
        <source>最近打开的文件</source>
        <translation>最近打开的文件</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>另存为...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>打包新mrp文件</source>
        <translation>打包新mrp文件</translation>
    </message>
    <message>
        <source>解压mrp文件</source>
        <translation>解压mrp文件</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>校验</translation>
    </message>
    <message>
        <source>比较...</source>
        <translation>比较...</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>用文件替换...</source>
        <translation>用文件替换...</translation>
    </message>
    <message>
        <source>从PNG替换图片...</source>
        <translation>从PNG替换图片...</translation>
    </message>
    <message>
        <source>条目另存为...</source>
        <translation>条目另存为...</translation>
    </message>
    <message>
        <source>重命名...</source>
        <translation>重命名...</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>添加文件...</source>
        <translation>添加文件...</translation>
    </message>
    <message>
        <source>在条目中查找...</source>
        <translation>在条目中查找...</translation>
    </message>
    <message>
        <source>&amp;Automatic works</source>
        <translation>自动处理(&amp;A)</translation>
    </message>
    <message>
        <source>Auto Hex &amp;Dump</source>
        <translation>自动十六进制显示(&amp;D)</translation>
    </message>
    <message>
        <source>Auto do G&amp;UnZip</source>
        <translation>自动 GUnZip 解压(&amp;U)</translation>
    </message>
    <message>
        <source>Save picture as PNG...</source>
        <translation>图片另存为 PNG...</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>不是 MRP 檔案: </source>
        <translation>不是 MRP 文件: </translation>
    </message>
    <message>
        <source>無法開啟檔案: </source>
        <translation>无法打开文件: </translation>
    </message>
    <message>
        <source>已撤销: %1</source>
        <translation>已撤销: %1</translation>
    </message>
    <message>
        <source>已重做: %1</source>
        <translation>已重做: %1</translation>
    </message>
    <message>
        <source>替换 %1</source>
        <translation>替换 %1</translation>
    </message>
    <message>
        <source>已替換: </source>
        <translation>已替换: </translation>
    </message>
    <message>
        <source>寫出檔案時, 發生錯誤: </source>
        <translation>写出文件时, 发生错误: </translation>
    </message>
    <message>
        <source>已另存: %1 (%2 位元組)</source>
        <translation>已另存: %1 (%2 字节)</translation>
    </message>
    <message>
        <source>檔名不可空白</source>
        <translation>文件名不能为空</translation>
    </message>
    <message>
        <source>檔名含有 GBK 無法表示的字元: </source>
        <translation>文件名含有 GBK 无法表示的字符: </translation>
    </message>
    <message>
        <source>檔名太長: 最多 %1 位元組</source>
        <translation>文件名太长: 最多 %1 字节</translation>
    </message>
    <message>
        <source>檔名沒有改變</source>
        <translation>文件名没有改变</translation>
    </message>
    <message>
        <source>重命名 %1</source>
        <translation>重命名 %1</translation>
    </message>
    <message>
        <source>已改名: </source>
        <translation>已改名: </translation>
    </message>
    <message>
        <source>删除 %1</source>
        <translation>删除 %1</translation>
    </message>
    <message>
        <source>删除 %1 个文件</source>
        <translation>删除 %1 个文件</translation>
    </message>
    <message>
        <source>已刪除 %1 個檔案</source>
        <translation>已删除 %1 个文件</translation>
    </message>
    <message>
        <source>已加入 %1 個檔案</source>
        <translation>已加入 %1 个文件</translation>
    </message>
    <message>
        <source>添加 %1</source>
        <translation>添加 %1</translation>
    </message>
    <message>
        <source>添加 %1 个文件</source>
        <translation>添加 %1 个文件</translation>
    </message>
    <message>
        <source>無法加入: </source>
        <translation>无法加入: </translation>
    </message>
    <message>
        <source>無法讀取圖片: </source>
        <translation>无法读取图片: </translation>
    </message>
    <message>
        <source>無法讀取圖片資料: </source>
        <translation>无法读取图片数据: </translation>
    </message>
    <message>
        <source>圖片大小不符: 需要 %1 x %2, PNG 為 %3 x %4</source>
        <translation>图片大小不符: 需要 %1 x %2, PNG 为 %3 x %4</translation>
    </message>
    <message>
        <source>替换图片 %1</source>
        <translation>替换图片 %1</translation>
    </message>
    <message>
        <source>已替換圖片: </source>
        <translation>已替换图片: </translation>
    </message>
    <message>
        <source>编辑文本 %1</source>
        <translation>编辑文本 %1</translation>
    </message>
    <message>
        <source>已应用文本修改: %1</source>
        <translation>已应用文本修改: %1</translation>
    </message>
    <message>
        <source>開啟後, %1 在磁碟上已被改寫, 不能儲存: 請重新開啟它</source>
        <translation>打开后, %1 在磁盘上已被改写, 不能保存: 请重新打开它</translation>
    </message>
    <message>
        <source>已儲存, 但無法再讀取: </source>
        <translation>已保存, 但无法再读取: </translation>
    </message>
    <message>
        <source>已儲存: %1 (%2 個檔案, %3 位元組)</source>
        <translation>已保存: %1 (%2 个文件, %3 字节)</translation>
    </message>
    <message>
        <source>清除列表</source>
        <translation>清除列表</translation>
    </message>
    <message>
        <source>MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)</source>
        <translation>MRP 文件 (*.MRP *.mrp);;所有文件 (*);;文本文件 (*.txt)</translation>
    </message>
    <message>
        <source>索引截斷於 %1 個檔案</source>
        <translation>索引截断于 %1 个文件</translation>
    </message>
    <message>
        <source>名稱區已滿, 索引截斷於 %1 個檔案</source>
        <translation>名称区已满, 索引截断于 %1 个文件</translation>
    </message>
    <message>
        <source>檔案只有 %1 位元組</source>
        <translation>文件只有 %1 字节</translation>
    </message>
    <message>
        <source> --&gt; 解析檔案: </source>
        <translation> --&gt; 解析文件: </translation>
    </message>
    <message>
        <source>正在保存 %1</source>
        <translation>正在保存 %1</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>已取消保存, %1 没有改变</source>
        <translation>已取消保存, %1 没有改变</translation>
    </message>
    <message>
        <source>%1 在打开之后已在磁盘上被更改.
用你的版本覆盖它吗?</source>
        <translation>%1 在打开之后已在磁盘上被更改.
用你的版本覆盖它吗?</translation>
    </message>
    <message>
        <source>覆盖</source>
        <translation>覆盖</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>檔案已修改, 是否儲存變更?</source>
        <translation>文件已修改, 是否保存变更?</translation>
    </message>
    <message>
        <source>儲存</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>不儲存</source>
        <translation>不保存</translation>
    </message>
    <message>
        <source>沒有開啟的 MRP 檔案</source>
        <translation>没有打开的 MRP 文件</translation>
    </message>
    <message>
        <source>與哪個 MRP 檔案比較?</source>
        <translation>与哪个 MRP 文件比较?</translation>
    </message>
    <message>
        <source>MRP files (*.MRP *.mrp);;All files (*)</source>
        <translation>MRP 文件 (*.MRP *.mrp);;所有文件 (*)</translation>
    </message>
    <message>
        <source>這個檔案已經修改或刪除</source>
        <translation>这个文件已经修改或删除</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>請先選擇檔案</source>
        <translation>请先选择文件</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>新檔名:</source>
        <translation>新文件名:</translation>
    </message>
    <message>
        <source>不是圖片: </source>
        <translation>不是图片: </translation>
    </message>
    <message>
        <source>PNG files (*.png);;All files (*)</source>
        <translation>PNG 文件 (*.png);;所有文件 (*)</translation>
    </message>
    <message>
        <source>沒有圖片</source>
        <translation>没有图片</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>gzip extract !</source>
        <translation>gzip 解压 !</translation>
    </message>
    <message>
        <source>篩選檔名</source>
        <translation>筛选文件名</translation>
    </message>
    <message>
        <source>%1 在磁盘上已更改, 已重新载入</source>
        <translation>%1 在磁盘上已更改, 已重新载入</translation>
    </message>
    <message>
        <source>%1 在磁盘上已被更改.
重新载入它, 会放弃你未保存的修改.</source>
        <translation>%1 在磁盘上已被更改.
重新载入它, 会放弃你未保存的修改.</translation>
    </message>
    <message>
        <source>重新载入</source>
        <translation>重新载入</translation>
    </message>
    <message>
        <source>保留我的修改</source>
        <translation>保留我的修改</translation>
    </message>
    <message>
        <source>已保留你的修改; %1 在磁盘上已更改</source>
        <translation>已保留你的修改; %1 在磁盘上已更改</translation>
    </message>
    <message>
        <source>%1 已从磁盘上删除; 窗口仍显示载入时的内容, 可以另存为新文件</source>
        <translation>%1 已从磁盘上删除; 窗口仍显示载入时的内容, 可以另存为新文件</translation>
    </message>
    <message>
        <source>file size: %1 bytes</source>
        <translation>文件大小: %1 字节</translation>
    </message>
    <message>
        <source>header size: %1 bytes</source>
        <translation>头部大小: %1 字节</translation>
    </message>
    <message>
        <source>content: %1 files</source>
        <translation>内容: %1 个文件</translation>
    </message>
    <message>
        <source>info. offset: %1</source>
        <translation>信息偏移: %1</translation>
    </message>
    <message>
        <source>只复制了所选 %1 行中的前 %2 行 (复制最多 %3 MiB); 整个条目: %4</source>
        <translation>只复制了所选 %1 行中的前 %2 行 (复制最多 %3 MiB); 整个条目: %4</translation>
    </message>
</context>
<context>
    <name>TextPanel</name>
    <message>
        <source>十六进制</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>编码:</source>
        <translation>编码:</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>文本视图只显示前 %1 字节, 共至少 %2 字节</source>
        <translation>文本视图只显示前 %1 字节, 共至少 %2 字节</translation>
    </message>
    <message>
        <source>文本视图只显示前 %1 字节, 共 %2 字节</source>
        <translation>文本视图只显示前 %1 字节, 共 %2 字节</translation>
    </message>
    <message>
        <source>GZip 压缩的数据: 解压缩后才能编辑</source>
        <translation>GZip 压缩的数据: 解压缩后才能编辑</translation>
    </message>
    <message>
        <source>解压缩失败, 显示的是存储的字节: 不能编辑</source>
        <translation>解压缩失败, 显示的是存储的字节: 不能编辑</translation>
    </message>
    <message>
        <source>文件在这个条目中间结束: 不能编辑</source>
        <translation>文件在这个条目中间结束: 不能编辑</translation>
    </message>
    <message>
        <source>%1 个字节无法用 %2 解码</source>
        <translation>%1 个字节无法用 %2 解码</translation>
    </message>
    <message>
        <source>%1 的文本修改还没有应用.
放弃这些修改吗?</source>
        <translation>%1 的文本修改还没有应用.
放弃这些修改吗?</translation>
    </message>
    <message>
        <source>放弃修改</source>
        <translation>放弃修改</translation>
    </message>
    <message>
        <source>继续编辑</source>
        <translation>继续编辑</translation>
    </message>
    <message>
        <source>无法用 %1 编码写入字符 &quot;%2&quot; (U+%3), 第 %4 行第 %5 列: 没有应用任何修改</source>
        <translation>无法用 %1 编码写入字符 &quot;%2&quot; (U+%3), 第 %4 行第 %5 列: 没有应用任何修改</translation>
    </message>
    <message>
        <source>文本没有改变, 没有应用任何修改</source>
        <translation>文本没有改变, 没有应用任何修改</translation>
    </message>
</context>
<context>
    <name>VerifyWindow</name>
    <message>
        <source>錯誤</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>等級</source>
        <translation>等级</translation>
    </message>
    <message>
        <source>檔案</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>說明</source>
        <translation>说明</translation>
    </message>
    <message>
        <source>校驗 - %1</source>
        <translation>校验 - %1</translation>
    </message>
    <message>
        <source>校驗中: %1</source>
        <translation>校验中: %1</translation>
    </message>
    <message>
        <source>%1: %2 個檔案, 沒有發現問題</source>
        <translation>%1: %2 个文件, 没有发现问题</translation>
    </message>
    <message>
        <source>%1: %2 個檔案, %3 個錯誤, %4 個警告, %5 個提示</source>
        <translation>%1: %2 个文件, %3 个错误, %4 个警告, %5 个提示</translation>
    </message>
    <message>
        <source>(未儲存的修改不在其中: 校驗的是磁碟上的檔案)</source>
        <translation>(未保存的修改不在其中: 校验的是磁盘上的文件)</translation>
    </message>
</context>
<context>
    <name>pakscope::TDebugSu</name>
    <message>
        <source>除錯視窗</source>
        <translation>调试窗口</translation>
    </message>
</context>
</TS>
